// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The export's floors, with nothing of ours in between but the display-name rule.
//
// The query floor: the summary and the grouped norm query read through the
// engine's own C API and the same cells and formats written with libxlsxwriter.
// What the real export costs above this is the price of the window's dataset,
// the automation layer and the built-in spreadsheet.
//
// The scan floor (--scan): one sequential aggregate scan of the catalogue, the
// least any norm query can cost, plus libxlsxwriter writing the same cells and
// formats in constant-memory mode. The cells' texts are read before the clock
// starts, so the figure holds no query but the scan.
//
//   plataora-bench-floor (--sqlite FILE | --postgres CONNINFO) --summary SQL --norms SQL
//                        --out FILE.xlsx [--acronym A] [--scan]
//
// The two SQL files hold the program's own query texts (plataora-bench-window --queries).
//
// Prints one line: "floor seconds=S records=N rows=R peak_kb=K", or with --scan
// "scanfloor seconds=S scan_seconds=Q write_seconds=W records=N rows=R peak_kb=K".

#include "export/column_layout.h"
#include "export/display_name.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

[[noreturn]] void die(const std::string& message)
{
    std::fprintf(stderr, "plataora-bench-floor: %s\n", message.c_str());
    std::exit(1);
}

std::string readFile(const char* file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        die(std::string("cannot read ") + file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string summarySql, normsSql;

// Every catalogue row read once, front to back, and summed: no join, no grouping.
constexpr const char* kScanSql = "select count(*), sum(oreconv) from catalog_ore where comasat<>'C'";

/// One summary record as the export reads it.
struct Record {
    std::string_view postNumber, postName, name, grade;
    double hours;
};

/// Runs a query and hands every row to a callback, on either engine.
class Source {
public:
    virtual ~Source() = default;
    virtual void norms(const std::function<void(std::string_view name, double norm)>& row) = 0;
    virtual void summary(const std::function<void(const Record&)>& row) = 0;
    virtual void scan() = 0;
};

std::string_view textOf(const unsigned char* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

class SqliteSource : public Source {
public:
    explicit SqliteSource(const char* file)
    {
        if (sqlite3_open_v2(file, &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            die(std::string("cannot open ") + file);
    }
    ~SqliteSource() override { sqlite3_close(db_); }

    void norms(const std::function<void(std::string_view, double)>& row) override
    {
        each(normsSql, [&](sqlite3_stmt* s) {
            if (sqlite3_column_type(s, 0) != SQLITE_NULL)
                row(textOf(sqlite3_column_text(s, 0)), sqlite3_column_double(s, 1));
        });
    }
    void summary(const std::function<void(const Record&)>& row) override
    {
        each(summarySql, [&](sqlite3_stmt* s) {
            row(Record{textOf(sqlite3_column_text(s, 1)), textOf(sqlite3_column_text(s, 2)),
                       textOf(sqlite3_column_text(s, 3)), textOf(sqlite3_column_text(s, 4)),
                       sqlite3_column_double(s, 5)});
        });
    }

    void scan() override
    {
        each(kScanSql, [](sqlite3_stmt*) {});
    }

private:
    void each(const std::string& sql, const std::function<void(sqlite3_stmt*)>& row)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            die(sqlite3_errmsg(db_));
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            row(statement);
        if (rc != SQLITE_DONE)
            die(sqlite3_errmsg(db_));
        sqlite3_finalize(statement);
    }
    sqlite3* db_ = nullptr;
};

class PostgresSource : public Source {
public:
    explicit PostgresSource(const char* conninfo) : connection_(PQconnectdb(conninfo))
    {
        if (PQstatus(connection_) != CONNECTION_OK)
            die(PQerrorMessage(connection_));
    }
    ~PostgresSource() override { PQfinish(connection_); }

    void norms(const std::function<void(std::string_view, double)>& row) override
    {
        PGresult* result = exec(normsSql);
        for (int r = 0, n = PQntuples(result); r < n; ++r)
            if (!PQgetisnull(result, r, 0))
                row(PQgetvalue(result, r, 0), std::strtod(PQgetvalue(result, r, 1), nullptr));
        PQclear(result);
    }
    void summary(const std::function<void(const Record&)>& row) override
    {
        PGresult* result = exec(summarySql);
        for (int r = 0, n = PQntuples(result); r < n; ++r)
            row(Record{PQgetvalue(result, r, 1), PQgetvalue(result, r, 2), PQgetvalue(result, r, 3),
                       PQgetvalue(result, r, 4), std::strtod(PQgetvalue(result, r, 5), nullptr)});
        PQclear(result);
    }

    void scan() override { PQclear(exec(kScanSql)); }

private:
    PGresult* exec(const std::string& sql)
    {
        PGresult* result = PQexec(connection_, sql.c_str());
        if (PQresultStatus(result) != PGRES_TUPLES_OK)
            die(PQerrorMessage(connection_));
        return result;
    }
    PGconn* connection_;
};

std::optional<double> numberOf(std::string_view text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// Hours as the export writes them: rounded to the hundredth through their text.
double roundedHours(double hours)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, hours, std::chars_format::fixed, 2);
    return numberOf(std::string_view(buffer, result.ptr - buffer)).value_or(0);
}

std::uint8_t alignmentOf(std::int32_t alignment)
{
    switch (alignment) {
    case plataora::kAlignCenter: return LXW_ALIGN_CENTER;
    case plataora::kAlignLeft: return LXW_ALIGN_LEFT;
    case plataora::kAlignRight: return LXW_ALIGN_RIGHT;
    }
    return LXW_ALIGN_NONE;
}

lxw_color_t rgbOf(std::uint32_t bgr) { return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF); }

class SheetWriter {
public:
    SheetWriter(lxw_workbook* book, lxw_worksheet* sheet) : sheet_(sheet)
    {
        using plataora::kColumnLayout;
        for (std::size_t c = 0; c < kColumnLayout.size(); ++c) {
            const auto& layout = kColumnLayout[c];
            auto base = [&](lxw_format* f) {
                format_set_align(f, alignmentOf(layout.horizontalAlignment));
                if (layout.numberFormat)
                    format_set_num_format(f, layout.numberFormat);
                return f;
            };
            column_[c] = base(workbook_add_format(book));
            heading_[c] = workbook_add_format(book);
            format_set_align(heading_[c], LXW_ALIGN_CENTER);
            format_set_align(heading_[c], LXW_ALIGN_VERTICAL_CENTER);
            format_set_text_wrap(heading_[c]);
            format_set_bold(heading_[c]);
            format_set_bottom(heading_[c], LXW_BORDER_THIN);
            format_set_pattern(heading_[c], LXW_PATTERN_SOLID);
            format_set_bg_color(heading_[c], rgbOf(plataora::kHeadingColor));
            if (layout.numberFormat)
                format_set_num_format(heading_[c], layout.numberFormat);
            totals_[c] = base(workbook_add_format(book));
            format_set_bold(totals_[c]);
            format_set_bottom(totals_[c], LXW_BORDER_THIN);
            format_set_pattern(totals_[c], LXW_PATTERN_SOLID);
            format_set_bg_color(totals_[c], rgbOf(plataora::kTotalsRowColor));
            worksheet_set_column(sheet_, c, c, layout.width, column_[c]);
            worksheet_write_string(sheet_, 0, c, layout.heading, heading_[c]);
        }
    }

    /// A text typed into a cell: a number where it reads as one; nothing where empty.
    void put(lxw_row_t row, int column, std::string_view text, lxw_format* const* formats)
    {
        if (text.empty()) {
            if (formats != column_)
                worksheet_write_blank(sheet_, row, column, formats[column]);
        } else if (const auto number = numberOf(text)) {
            worksheet_write_number(sheet_, row, column, *number, formats[column]);
        } else {
            scratch_.assign(text);
            worksheet_write_string(sheet_, row, column, scratch_.c_str(), formats[column]);
        }
    }
    void putNumber(lxw_row_t row, int column, double value, lxw_format* const* formats)
    {
        worksheet_write_number(sheet_, row, column, value, formats[column]);
    }
    void putSum(lxw_row_t row, lxw_row_t first, double sum)
    {
        // Sheet rows count from 1 in a formula and from 0 in the writer.
        const std::string formula = "=SUM(G" + std::to_string(first + 1) + ":G" + std::to_string(row) + ")";
        worksheet_write_formula_num(sheet_, row, 6, formula.c_str(), totals_[6], sum);
    }

    lxw_format* const* column() const { return column_; }
    lxw_format* const* totals() const { return totals_; }

private:
    lxw_worksheet* sheet_;
    lxw_format* column_[7]{};
    lxw_format* heading_[7]{};
    lxw_format* totals_[7]{};
    std::string scratch_;
};

/// Writes the sheet the export writes from summary records as they come.
class Book {
public:
    Book(const char* out, const std::string& acronym, const std::unordered_map<std::string, double>& norms,
         bool constantMemory)
        : acronym_(acronym), norms_(norms)
    {
        lxw_workbook_options options{};
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        book_ = workbook_new_opt(out, &options);
        if (!book_)
            die(std::string("cannot create ") + out);
        writer_.emplace(book_, workbook_add_worksheet(book_, acronym_.c_str()));
    }

    void record(const Record& r)
    {
        std::string display = plataora::FormatDisplayName(r.name);
        if (records_ > 0 && display != previousDisplay_) {
            totalsRow();
            row_ += 1;
            groupStart_ = row_;
            groupSum_ = 0;
        }
        const auto* f = writer_->column();
        writer_->put(row_, 0, acronym_, f);
        writer_->put(row_, 1, r.postNumber, f);
        writer_->put(row_, 2, r.postName, f);
        writer_->put(row_, 3, display, f);
        writer_->put(row_, 4, r.grade, f);
        const double hours = roundedHours(r.hours);
        writer_->putNumber(row_, 6, hours, f);
        groupSum_ += hours;
        row_ += 1;
        previousDisplay_ = std::move(display);
        previousGrade_.assign(r.grade);
        previousName_.assign(r.name);
        ++records_;
    }

    void close()
    {
        totalsRow();
        if (const lxw_error e = workbook_close(book_); e != LXW_NO_ERROR)
            die(lxw_strerror(e));
    }

    long records() const { return records_; }
    unsigned rows() const { return static_cast<unsigned>(row_ + 1); }

private:
    void totalsRow()
    {
        const auto* f = writer_->totals();
        writer_->put(row_, 0, acronym_, f);
        writer_->put(row_, 1, {}, f);
        writer_->put(row_, 2, "Total", f);
        writer_->put(row_, 3, previousDisplay_, f);
        writer_->put(row_, 4, previousGrade_, f);
        const auto norm = norms_.find(previousName_);
        if (norm != norms_.end() && norm->second != 0)
            writer_->putNumber(row_, 5, roundedHours(norm->second), f);
        else
            writer_->put(row_, 5, {}, f);
        writer_->putSum(row_, groupStart_, groupSum_);
    }

    std::string acronym_;
    const std::unordered_map<std::string, double>& norms_;
    lxw_workbook* book_ = nullptr;
    std::optional<SheetWriter> writer_;
    // Rows from 0 here: the heading is row 0, the first record row 1.
    lxw_row_t row_ = 1;
    lxw_row_t groupStart_ = 1;
    double groupSum_ = 0;
    long records_ = 0;
    std::string previousDisplay_, previousGrade_, previousName_;
};

/// A summary record that owns its texts, for the scan floor's untimed read.
struct StoredRecord {
    std::string postNumber, postName, name, grade;
    double hours;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char* argv[])
{
    const char* sqlite = nullptr;
    const char* postgres = nullptr;
    const char* out = nullptr;
    bool scanFloor = false;
    std::string acronym = "FIESC";
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--scan") {
            scanFloor = true;
            continue;
        }
        if (i + 1 >= argc)
            die("option " + std::string(option) + " needs a value");
        const char* value = argv[++i];
        if (option == "--sqlite")
            sqlite = value;
        else if (option == "--postgres")
            postgres = value;
        else if (option == "--summary")
            summarySql = readFile(value);
        else if (option == "--norms")
            normsSql = readFile(value);
        else if (option == "--out")
            out = value;
        else if (option == "--acronym")
            acronym = value;
        else
            die("unknown option " + std::string(option));
    }
    if (!out || !sqlite == !postgres || summarySql.empty() || normsSql.empty())
        die("usage: plataora-bench-floor (--sqlite FILE | --postgres CONNINFO) --summary SQL --norms SQL "
            "--out FILE.xlsx [--scan]");

    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    std::unique_ptr<Source> source;
    if (sqlite)
        source = std::make_unique<SqliteSource>(sqlite);
    else
        source = std::make_unique<PostgresSource>(postgres);

    std::unordered_map<std::string, double> norms;
    source->norms([&](std::string_view name, double norm) { norms.emplace(name, norm); });

    if (!scanFloor) {
        Book book(out, acronym, norms, false);
        source->summary([&](const Record& r) { book.record(r); });
        book.close();
        const double seconds = secondsSince(start);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("floor seconds=%.4f records=%ld rows=%u peak_kb=%ld\n", seconds, book.records(),
                    book.rows(), usage.ru_maxrss);
        return 0;
    }

    std::vector<StoredRecord> stored;
    source->summary([&](const Record& r) {
        stored.push_back(StoredRecord{std::string(r.postNumber), std::string(r.postName), std::string(r.name),
                                      std::string(r.grade), r.hours});
    });
    start = Clock::now();
    source->scan();
    const double scanSeconds = secondsSince(start);
    const auto writing = Clock::now();
    Book book(out, acronym, norms, true);
    for (const StoredRecord& r : stored)
        book.record(Record{r.postNumber, r.postName, r.name, r.grade, r.hours});
    book.close();
    const double writeSeconds = secondsSince(writing);
    const double seconds = secondsSince(start);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "scanfloor seconds=%.4f scan_seconds=%.4f write_seconds=%.4f records=%ld rows=%u peak_kb=%ld\n",
        seconds, scanSeconds, writeSeconds, book.records(), book.rows(), usage.ru_maxrss);
    return 0;
}
