// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/message.h"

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

/// The system's own error: a message, the name of its type, and the source file
/// (relative to the project) and line where it was raised. The message is kept
/// as a sentence with its arguments, which the window shows in the user's
/// language; message() is its English text.
class Error : public std::exception {
public:
    explicit Error(Message message, SourceLocation where = SourceLocation::current());

    const std::string& message() const noexcept { return message_; }
    /// The message as a sentence and its arguments, for showing it translated.
    const Message& text() const noexcept { return text_; }
    const std::string& file() const noexcept { return file_; }
    unsigned line() const noexcept { return line_; }
    /// Name of the error's type, as the failure report shows it.
    virtual const char* typeName() const noexcept { return "Error"; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    Message text_;
    std::string message_;
    std::string file_;
    unsigned line_;
};

/// An error reported by the database engine or by a dataset.
class DatabaseError : public Error {
public:
    using Error::Error;
    const char* typeName() const noexcept override { return "DatabaseError"; }
};

/// The part of a compiler-given source path that lies inside the project
/// ("export/export_run.cpp"), whatever prefix the build machine gave it.
std::string projectRelativePath(std::string_view path);

} // namespace plataora
