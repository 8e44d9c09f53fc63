// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// libxlsxwriter before 1.1.5 (Debian 12 has 1.1.4) cannot mark a cell's text
// as typed after an apostrophe, the quote prefix that keeps "=x" a text when
// someone edits the cell. The writer gives such cells a format with the
// "hidden" protection flag instead, which nothing else here uses and which
// means nothing on a sheet that is not protected; this turns each of those
// formats into a quote-prefixed one in the written file.

#include "common/message.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plataora::spreadsheet {

/// The cell formats of a styles part, each one that carries the stand-in
/// flag given the quote prefix in its place.
std::string quotePrefixInPlaceOfHidden(std::string_view stylesXml);

/// Rewrites the styles part of a written .xlsx file as above, leaving every
/// other part's bytes as they are; the reason it could not, or nothing.
std::optional<Message> applyQuotePrefixes(const std::filesystem::path& file);

} // namespace plataora::spreadsheet
