// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/hand_over/xlsx_writer.h"

#include "common/text_encoding.h"
#include "spreadsheet/hand_over/file_name.h"
#include "spreadsheet/hand_over/xlsx_quote_prefix.h"
#include "spreadsheet/model/format_constants.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <map>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace plataora::spreadsheet {

namespace {

std::uint8_t horizontal(int alignment)
{
    switch (alignment) {
    case xl::left: return LXW_ALIGN_LEFT;
    case xl::center: return LXW_ALIGN_CENTER;
    case xl::right: return LXW_ALIGN_RIGHT;
    case xl::fill: return LXW_ALIGN_FILL;
    case xl::justify: return LXW_ALIGN_JUSTIFY;
    case xl::centerAcrossSelection: return LXW_ALIGN_CENTER_ACROSS;
    case xl::distributed: return LXW_ALIGN_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

std::uint8_t vertical(int alignment)
{
    switch (alignment) {
    case xl::top: return LXW_ALIGN_VERTICAL_TOP;
    case xl::center: return LXW_ALIGN_VERTICAL_CENTER;
    case xl::bottom: return LXW_ALIGN_VERTICAL_BOTTOM;
    case xl::justify: return LXW_ALIGN_VERTICAL_JUSTIFY;
    case xl::distributed: return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

std::uint8_t borderStyle(int lineStyle)
{
    switch (lineStyle) {
    case xl::continuous: return LXW_BORDER_THIN;
    case xl::dash: return LXW_BORDER_DASHED;
    case xl::dot: return LXW_BORDER_DOTTED;
    case xl::doubleLine: return LXW_BORDER_DOUBLE;
    case xl::dashDot: return LXW_BORDER_DASH_DOT;
    case xl::dashDotDot: return LXW_BORDER_DASH_DOT_DOT;
    }
    return LXW_BORDER_NONE;
}

/// One libxlsxwriter format per distinct formatting, as the file wants them shared.
class Formats {
public:
    explicit Formats(lxw_workbook* workbook) : workbook_(workbook) { }

    lxw_format* of(const CellFormat& f)
    {
        const std::string key = f.describe();
        if (key.empty())
            return nullptr;
        if (const auto known = formats_.find(key); known != formats_.end())
            return known->second;
        lxw_format* format = workbook_add_format(workbook_);
        if (f.horizontalAlignment && horizontal(*f.horizontalAlignment) != LXW_ALIGN_NONE)
            format_set_align(format, horizontal(*f.horizontalAlignment));
        if (f.verticalAlignment && vertical(*f.verticalAlignment) != LXW_ALIGN_NONE)
            format_set_align(format, vertical(*f.verticalAlignment));
        if (f.wrapText.value_or(false))
            format_set_text_wrap(format);
        if (f.bold.value_or(false))
            format_set_bold(format);
        if (f.borderLeft)
            format_set_left(format, borderStyle(*f.borderLeft));
        if (f.borderTop)
            format_set_top(format, borderStyle(*f.borderTop));
        if (f.borderBottom)
            format_set_bottom(format, borderStyle(*f.borderBottom));
        if (f.borderRight)
            format_set_right(format, borderStyle(*f.borderRight));
        if (f.fillColor) {
            const std::uint32_t bgr = *f.fillColor;
            const lxw_color_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
            format_set_pattern(format, LXW_PATTERN_SOLID);
            // 0 means "no colour" to libxlsxwriter; it has its own name for black.
            format_set_bg_color(format, rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb);
        }
        if (f.numberFormat && *f.numberFormat != xl::generalFormat)
            format_set_num_format(format, f.numberFormat->c_str());
        if (f.quotePrefix.value_or(false)) {
#if LXW_VERSION_ID >= 115
            format_set_quote_prefix(format);
#else
            format_set_hidden(format); // stands in until the file is written; see xlsx_quote_prefix.h
            standInUsed_ = true;
#endif
        }
        formats_.emplace(key, format);
        return format;
    }

    bool standInUsed() const { return standInUsed_; }

private:
    lxw_workbook* workbook_;
    std::map<std::string, lxw_format*> formats_;
    bool standInUsed_ = false;
};

lxw_error writeSheet(lxw_worksheet* worksheet, const Sheet& sheet, Formats& formats)
{
    for (const auto& [index, column] : sheet.columns()) {
        const auto c = static_cast<lxw_col_t>(index - 1);
        const lxw_error e = worksheet_set_column(worksheet, c, c, column.width.value_or(LXW_DEF_COL_WIDTH),
                                                 formats.of(column.format));
        if (e != LXW_NO_ERROR)
            return e;
    }
    const auto formulaResults = sheet.formulaValues();
    // A cell's formatting is its column's with its own over it, so a report's
    // hundreds of thousands of cells need only a few of them worked out.
    std::map<std::pair<int, std::uint32_t>, lxw_format*> formatOf;
    for (const auto& [at, cell] : sheet.cells()) {
        const auto row = static_cast<lxw_row_t>(at.first - 1);
        const auto col = static_cast<lxw_col_t>(at.second - 1);
        const auto [known, added] = formatOf.try_emplace({at.second, cell.formatId}, nullptr);
        if (added)
            known->second = formats.of(sheet.effectiveFormat(at.first, at.second));
        lxw_format* format = known->second;
        const lxw_error e = std::visit(
            [&](const auto& content) -> lxw_error {
                using T = std::decay_t<decltype(content)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    return format ? worksheet_write_blank(worksheet, row, col, format) : LXW_NO_ERROR;
                } else if constexpr (std::is_same_v<T, double>) {
                    return worksheet_write_number(worksheet, row, col, content, format);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    return worksheet_write_string(worksheet, row, col, content.c_str(), format);
                } else if constexpr (std::is_same_v<T, bool>) {
                    return worksheet_write_boolean(worksheet, row, col, content, format);
                } else {
                    const FormulaResult& result = formulaResults.at(at);
                    const char* text = content->text().c_str();
                    if (result.kind == FormulaResult::Kind::Text || result.kind == FormulaResult::Kind::Error)
                        return worksheet_write_formula_str(worksheet, row, col, text, format,
                                                           result.text.c_str());
                    return worksheet_write_formula_num(worksheet, row, col, text, format, result.number);
                }
            },
            cell.content);
        if (e != LXW_NO_ERROR)
            return e;
    }
    return LXW_NO_ERROR;
}

/// Puts the whole file in place under its name, in one step: a reader sees
/// the old file or the new one, never a part. Without `replace`, an existing
/// file is left as it is and the move fails, even where one appears meanwhile.
/// What went wrong, in the system's words where the writer failed on a file
/// (a full disk says "No space left on device", not libxlsxwriter's "Zip
/// generic error ZIP_ERRNO"), in libxlsxwriter's own otherwise.
Message writerProblem(lxw_error error, int systemError)
{
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        if (systemError != 0)
            return Message(std::generic_category().message(systemError));
        break;
    default: break;
    }
    std::string words = lxw_strerror(error);
    // The sentence it goes into has its own full stop.
    while (!words.empty() && words.back() == '.')
        words.pop_back();
    return Message(std::move(words));
}

std::error_code moveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to, bool replace)
{
    std::error_code result;
    if (replace) {
        std::filesystem::rename(from, to, result);
        return result;
    }
#ifdef _WIN32
    // Without MOVEFILE_REPLACE_EXISTING the move fails where the name is taken.
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        result = std::error_code(static_cast<int>(GetLastError()), std::system_category());
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return result;
    if (errno != EINVAL && errno != ENOSYS)
        return std::error_code(errno, std::generic_category());
    // A file system without that kind of rename: a second name, which is
    // refused just as well where the name is taken, then the first one goes.
    if (::link(from.c_str(), to.c_str()) != 0)
        return std::error_code(errno, std::generic_category());
    ::unlink(from.c_str());
#endif
    return result;
}

} // namespace

std::optional<Message> XlsxWriter::write(const Workbook& workbook, const std::filesystem::path& file,
                                         bool replace) const
{
    // Written under another name and renamed once whole: a program stopped
    // midway (by a shutdown's SIGTERM, say) leaves no file under the
    // workbook's name that opens cut short.
    std::filesystem::path partial = file;
    partial += ".part";
    const std::string fileName = utf8FromPath(partial);
    std::string scratch = utf8FromPath(scratch_);
    lxw_workbook_options options{};
    options.tmpdir = scratch.data();
    // Rows go to the file as they are written, in order, instead of a second
    // copy of the whole sheet being held until the end; texts are then kept
    // in their cells rather than in a shared table, which every reader takes.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(fileName.c_str(), &options);
    if (!book)
        return Message(translatable("Spreadsheet", "the file could not be created"));
    Formats formats(book);
    lxw_error error = LXW_NO_ERROR;
    for (const auto& sheet : workbook.sheets()) {
        lxw_worksheet* worksheet = workbook_add_worksheet(book, sheet->name().c_str());
        if (!worksheet) {
            error = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        error = writeSheet(worksheet, *sheet, formats);
        if (error != LXW_NO_ERROR)
            break;
    }
    // Closing frees the workbook whatever happened before, and writes the file.
    errno = 0;
    const lxw_error closed = workbook_close(book);
    const int systemError = errno;
    if (error == LXW_NO_ERROR)
        error = closed;
    std::optional<Message> problem;
    if (error != LXW_NO_ERROR)
        problem = writerProblem(error, error == closed ? systemError : 0);
    else if (formats.standInUsed())
        problem = applyQuotePrefixes(partial);
    if (!problem) {
        const std::error_code renamed = moveIntoPlace(partial, file, replace);
        if (renamed)
            problem = Message(renamed.message());
    }
    if (problem) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
    }
    return problem;
}

} // namespace plataora::spreadsheet
