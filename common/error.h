// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/message.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <version>

#ifdef __cpp_lib_source_location
#include <source_location>
#endif

namespace plataora {

#ifdef __cpp_lib_source_location
using SourceLocation = std::source_location;
#else
/// Where a compiler gives no source locations (clang 14 with libstdc++ 12, the
/// fuzz build's), an error names no place.
struct SourceLocation {
    static constexpr SourceLocation current() noexcept { return {}; }
    constexpr const char* file_name() const noexcept { return ""; }
    constexpr unsigned line() const noexcept { return 0; }
};
#endif

/// What kind of failure an error is: what the code that meets it tells apart,
/// and what the failure report names (errorKindName).
enum class ErrorKind {
    /// A refusal of the program's own (an export it cannot make, a command
    /// line it does not take, a call the built-in spreadsheet will not do).
    General,
    /// The database engine, a dataset or the folder of tables failed.
    Database,
    /// A table file's bytes are not a readable table of the expected kind.
    TableFormat,
    /// A call into the spreadsheet application failed with the automation
    /// status the error carries (automationStatus()).
    Automation,
    /// A settings file cannot be read.
    Settings,
    /// The user cancelled the command; the message is the engine's own words.
    Cancelled,
    /// The built-in spreadsheet could not write the workbook it hands over.
    WorkbookNotSaved,
    /// The built-in spreadsheet wrote the workbook, but no program opened it.
    WorkbookNotOpened,
};

/// The name the failure report gives an error of the kind ("DatabaseError").
/// The report has always named the failure's type, so the names stay those:
/// a settings file's failure is an "Error", a cancelled reading a "DatabaseError".
const char* errorKindName(ErrorKind kind) noexcept;

/// The system's one error type: its kind, a message, and the source file
/// (relative to the project) and line where it was raised. The message is kept
/// as a sentence with its arguments, which the window shows in the user's
/// language; message() is its English text.
class Error : public std::exception {
public:
    /// A refusal of the program's own (ErrorKind::General).
    explicit Error(Message message, SourceLocation where = SourceLocation::current());
    /// Of any kind but Automation, which carries a status (automation()).
    Error(ErrorKind kind, Message message, SourceLocation where = SourceLocation::current());
    /// A failed automation status (an HRESULT) and what it says.
    static Error automation(std::int32_t status, Message message,
                            SourceLocation where = SourceLocation::current());

    ErrorKind kind() const noexcept { return kind_; }
    /// The failed status of an automation error; 0 for any other kind.
    std::int32_t automationStatus() const noexcept { return status_; }
    const std::string& message() const noexcept { return message_; }
    /// The message as a sentence and its arguments, for showing it translated.
    const Message& text() const noexcept { return text_; }
    const std::string& file() const noexcept { return file_; }
    unsigned line() const noexcept { return line_; }
    /// Name of the error's kind, as the failure report shows it.
    const char* typeName() const noexcept { return errorKindName(kind_); }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    ErrorKind kind_;
    std::int32_t status_ = 0;
    Message text_;
    std::string message_;
    std::string file_;
    unsigned line_;
};

/// The part of a compiler-given source path that lies inside the project
/// ("export/export_run.cpp"), whatever prefix the build machine gave it.
std::string projectRelativePath(std::string_view path);

} // namespace plataora
