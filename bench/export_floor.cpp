// The export's floor: the same two queries read through the engine's own C API
// and the same cells and formats written with libxlsxwriter, with nothing of
// ours in between but the display-name rule. What the real export costs above
// this is the price of the window's dataset, the automation layer and the
// built-in spreadsheet.
//
//   plataora-bench-floor (--sqlite FILE | --postgres CONNINFO) --summary SQL --norms SQL
//                        --out FILE.xlsx [--acronym A]
//
// The two SQL files hold the program's own query texts (plataora-bench-window --queries).
//
// Prints one line: "floor seconds=S records=N rows=R peak_kb=K".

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

} // namespace

int main(int argc, char* argv[])
{
    const char* sqlite = nullptr;
    const char* postgres = nullptr;
    const char* out = nullptr;
    std::string acronym = "FIESC";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--sqlite")
            sqlite = argv[i + 1];
        else if (option == "--postgres")
            postgres = argv[i + 1];
        else if (option == "--summary")
            summarySql = readFile(argv[i + 1]);
        else if (option == "--norms")
            normsSql = readFile(argv[i + 1]);
        else if (option == "--out")
            out = argv[i + 1];
        else if (option == "--acronym")
            acronym = argv[i + 1];
        else
            die("unknown option " + std::string(option));
    }
    if (!out || !sqlite == !postgres || summarySql.empty() || normsSql.empty())
        die("usage: plataora-bench-floor (--sqlite FILE | --postgres CONNINFO) --summary SQL --norms SQL "
            "--out FILE.xlsx");

    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<Source> source;
    if (sqlite)
        source = std::make_unique<SqliteSource>(sqlite);
    else
        source = std::make_unique<PostgresSource>(postgres);

    std::unordered_map<std::string, double> norms;
    source->norms([&](std::string_view name, double norm) { norms.emplace(name, norm); });

    lxw_workbook* book = workbook_new(out);
    if (!book)
        die(std::string("cannot create ") + out);
    lxw_worksheet* sheet = workbook_add_worksheet(book, acronym.c_str());
    SheetWriter writer(book, sheet);

    // Rows from 0 here: the heading is row 0, the first record row 1.
    lxw_row_t row = 1;
    lxw_row_t groupStart = 1;
    double groupSum = 0;
    long records = 0;
    std::string previousDisplay, previousGrade, previousName;
    auto totalsRow = [&] {
        const auto* f = writer.totals();
        writer.put(row, 0, acronym, f);
        writer.put(row, 1, {}, f);
        writer.put(row, 2, "Total", f);
        writer.put(row, 3, previousDisplay, f);
        writer.put(row, 4, previousGrade, f);
        const auto norm = norms.find(previousName);
        if (norm != norms.end() && norm->second != 0)
            writer.putNumber(row, 5, roundedHours(norm->second), f);
        else
            writer.put(row, 5, {}, f);
        writer.putSum(row, groupStart, groupSum);
    };
    source->summary([&](const Record& r) {
        std::string display = plataora::FormatDisplayName(r.name);
        if (records > 0 && display != previousDisplay) {
            totalsRow();
            row += 1;
            groupStart = row;
            groupSum = 0;
        }
        const auto* f = writer.column();
        writer.put(row, 0, acronym, f);
        writer.put(row, 1, r.postNumber, f);
        writer.put(row, 2, r.postName, f);
        writer.put(row, 3, display, f);
        writer.put(row, 4, r.grade, f);
        const double hours = roundedHours(r.hours);
        writer.putNumber(row, 6, hours, f);
        groupSum += hours;
        row += 1;
        previousDisplay = std::move(display);
        previousGrade.assign(r.grade);
        previousName.assign(r.name);
        ++records;
    });
    totalsRow();
    if (const lxw_error e = workbook_close(book); e != LXW_NO_ERROR)
        die(lxw_strerror(e));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("floor seconds=%.4f records=%ld rows=%u peak_kb=%ld\n", seconds, records,
                static_cast<unsigned>(row + 1), usage.ru_maxrss);
    return 0;
}
