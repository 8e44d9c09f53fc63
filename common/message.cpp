// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/message.h"

namespace plataora {

std::string Message::english() const
{
    if (!isSentence())
        return plain_;
    const std::string_view sentence(sentence_.source);
    std::string out;
    out.reserve(sentence.size());
    for (const SentencePiece& piece : sentencePieces(sentence, arguments_.size())) {
        if (piece.argument < 0)
            out.append(sentence.substr(piece.from, piece.to - piece.from));
        else
            out.append(arguments_[static_cast<std::size_t>(piece.argument)].english());
    }
    return out;
}

} // namespace plataora
