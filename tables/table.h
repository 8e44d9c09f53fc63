// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Reading one Paradox or dBASE table: what both readers share. Standard C++
// over pxlib and shapelib, with no Qt, so that the fuzzers and the Windows cross
// build take it as it is. The libraries only ever see the bytes handed to them
// through a ByteSource: they never open a file, so they can neither lock nor
// create anything beside it.

#include "common/code_pages.h"
#include "common/error.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plataora::tables {

enum class TableFormat { Paradox, DBase };

/// "Paradox" / "dBASE", for messages.
const char* formatName(TableFormat format);

/// One field value, typed as SQLite will store it.
struct Cell {
    enum class Kind : std::uint8_t { Null, Integer, Real, Text };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string text; // UTF-8

    static Cell null() { return {}; }
    static Cell ofInteger(std::int64_t v)
    {
        Cell c;
        c.kind = Kind::Integer;
        c.integer = v;
        return c;
    }
    static Cell ofReal(double v)
    {
        Cell c;
        c.kind = Kind::Real;
        c.real = v;
        return c;
    }
    static Cell ofText(std::string v)
    {
        Cell c;
        c.kind = Kind::Text;
        c.text = std::move(v);
        return c;
    }
    bool operator==(const Cell&) const = default;
};

/// What the reports do with a column, which decides the field types that can
/// hold it: a number is added up or joined on, a text is shown, grouped or
/// compared with a letter.
enum class ColumnRole : std::uint8_t { Number, Text };

/// One column asked for: its name (compared without regard to case) and role.
struct Column {
    Column(std::string name, ColumnRole role) : name(std::move(name)), role(role) { }
    std::string name;
    ColumnRole role;
};

/// What reading a table found: the columns asked for that it lacks (then no row
/// is read), and the number of live records handed on.
struct TableContents {
    std::vector<std::string> missingColumns;
    std::size_t rows = 0;
};

/// Takes one live record: the columns asked for, in the order asked.
using RowSink = std::function<void(const std::vector<Cell>&)>;

/// The bytes of one table: the table file and, where the table keeps long texts
/// apart, its memo file (.MB beside a Paradox table, .DBT beside a dBASE one).
struct TableBytes {
    std::string_view table;
    std::optional<std::string_view> memo;
};

/// A file's bytes, read where the reader asks: bytes already in memory, or the
/// file itself read a piece at a time, so that a large table is never held whole.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    /// The file's length in bytes.
    virtual std::size_t size() const = 0;
    /// The `n` bytes from `at` on, which the caller has checked lie within the
    /// file; valid until the next call.
    virtual std::string_view read(std::size_t at, std::size_t n) = 0;
};

/// Bytes in memory as a source.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) { }
    std::size_t size() const override { return bytes_.size(); }
    std::string_view read(std::size_t at, std::size_t n) override { return bytes_.substr(at, n); }

private:
    std::string_view bytes_;
};

/// A table's files as sources: the table file, and its memo file if it has one.
struct TableSources {
    ByteSource* table = nullptr;
    ByteSource* memo = nullptr;
    /// The table file's name ("PERSONAL.DB"), where the caller knows it: a
    /// message about its memo file then names that file.
    std::string_view tableFileName = {};
};

/// How a table's texts are read: in the code page the setting names, which
/// holds for every table of the folder and wins over the header (which may
/// lie); else in the one the header names, where that is 1250 or 852; else in
/// the one its texts decide together (CodePageGuess), a table whose texts do
/// not decide it being refused with one of its words read both ways.
struct TextReading {
    std::optional<CodePage> named;
};

/// Reads the columns asked for, each refused where the table's field cannot
/// hold its role. Texts are turned into UTF-8 as TextReading says. Where the
/// bytes are not a readable table of the expected kind (damaged, cut short, or
/// of a variant the reader does not know), an Error of kind TableFormat says
/// which; a build made without pxlib (a Windows one) gives one for every
/// Paradox table.
TableContents readTable(TableFormat format, const TableBytes& bytes, const std::vector<Column>& columns,
                        const RowSink& sink, const TextReading& text = {});
/// The same, reading the files through sources. A row handed on holds its texts
/// only until the sink returns.
TableContents readTable(TableFormat format, const TableSources& files, const std::vector<Column>& columns,
                        const RowSink& sink, const TextReading& text = {});

} // namespace plataora::tables
