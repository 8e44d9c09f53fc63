// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

namespace plataora {

/// A sentence of the program's own, in English, with %1, %2... where its
/// arguments go, and the context its translations are filed under.
struct Sentence {
    const char* context = nullptr;
    const char* source = nullptr;
};

/// Marks a sentence for translation. The translation tools collect every
/// translatable("Context", "text") from the code (scripts/update-translations.sh).
constexpr Sentence translatable(const char* context, const char* source) { return {context, source}; }

/// A layout the design fixes, the same in every language (the failure report's
/// labels): only its arguments are translated.
constexpr Sentence fixedLayout(const char* source) { return {nullptr, source}; }

/// A message as the program shows it: either text that passes through as it
/// stands (an engine's or Windows' own words, a message whose exact words
/// users and scripts match), or a sentence with its arguments, each a message
/// of its own. The sentence is kept apart from its arguments until it is
/// shown, so that a translation can put them in its own order.
class Message {
public:
    Message() = default;
    /// Text that is shown as it stands, in every language.
    Message(std::string text) : plain_(std::move(text)) { }
    Message(std::string_view text) : plain_(text) { }
    Message(const char* text) : plain_(text) { }

    template <class... Args>
    Message(Sentence sentence, Args&&... args) : sentence_(sentence)
    {
        arguments_.reserve(sizeof...(Args));
        (arguments_.push_back(argument(std::forward<Args>(args))), ...);
    }

    bool isSentence() const noexcept { return sentence_.source != nullptr; }
    const Sentence& sentence() const noexcept { return sentence_; }
    const std::vector<Message>& arguments() const noexcept { return arguments_; }
    /// The text of a message that passes through.
    const std::string& plain() const noexcept { return plain_; }
    bool empty() const noexcept { return !isSentence() && plain_.empty(); }

    /// The message in English: the sentence with its arguments in place.
    std::string english() const;

private:
    template <class T>
    static Message argument(T&& value)
    {
        if constexpr (std::is_same_v<std::remove_cvref_t<T>, Message>)
            return std::forward<T>(value);
        else if constexpr (std::is_integral_v<std::remove_cvref_t<T>>
                           && !std::is_same_v<std::remove_cvref_t<T>, char>
                           && !std::is_same_v<std::remove_cvref_t<T>, bool>)
            return Message(std::to_string(value));
        else
            return Message(std::forward<T>(value));
    }

    Sentence sentence_;
    std::vector<Message> arguments_;
    std::string plain_;
};

/// A piece of a sentence: its characters [from, to), or the argument whose
/// number stood there (argument >= 0, counted from 0).
struct SentencePiece {
    std::size_t from = 0;
    std::size_t to = 0;
    int argument = -1;
};

/// Cuts a sentence at its %1, %2... up to %99; a number with no argument stays
/// as it is. Every language's sentence is filled through this one function, and
/// an argument's own text is never looked at again.
template <class Char>
std::vector<SentencePiece> sentencePieces(std::basic_string_view<Char> sentence, std::size_t argumentCount)
{
    std::vector<SentencePiece> pieces;
    std::size_t copied = 0;
    const std::size_t length = sentence.size();
    for (std::size_t i = 0; i + 1 < length; ++i) {
        if (sentence[i] != Char('%'))
            continue;
        std::size_t end = i + 1;
        std::size_t number = 0;
        while (end < length && end < i + 3 && sentence[end] >= Char('0') && sentence[end] <= Char('9'))
            number = number * 10 + static_cast<std::size_t>(sentence[end++] - Char('0'));
        if (end == i + 1 || number == 0 || number > argumentCount)
            continue;
        if (i > copied)
            pieces.push_back({copied, i, -1});
        pieces.push_back({i, end, static_cast<int>(number - 1)});
        copied = end;
        i = end - 1;
    }
    if (length > copied)
        pieces.push_back({copied, length, -1});
    return pieces;
}

} // namespace plataora
