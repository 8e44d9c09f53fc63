// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// plataora-paradox-tables: writes the three teaching-load tables of an SQLite
// database as Paradox tables, through pxlib's writing API, the way a planner's
// older program keeps them: upper-case file names, a memo file for long subject
// names, and a mix of the field types such tables use.
#include "db/teaching_load_tables.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

// pxlib's header declares C functions without saying so to C++.
extern "C" {
#include <paradox.h>
}

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Field {
    const char* column; // in the SQLite table; null: a field of the Paradox table's own
    std::string name; // in the Paradox table
    char type;
    int length; // bytes; for BCD the decimal places
};

struct Table {
    const char* table;
    std::string file;
    std::vector<Field> fields;
};

/// Where this writer stores a column otherwise than in the plain way (a long
/// integer, a double, an alpha field as wide as the column), so that the tables
/// mix the field types such tables use. Short memo leaders put most subject
/// names in the .MB file; a few stay in the record.
struct Varied {
    const char* table;
    const char* column;
    char type;
    int length;
};
constexpr Varied kVaried[] = {
    {"posturi", "legpost", pxfAutoInc, 4},      {"posturi", "numarpost", pxfNumber, 8},
    {"posturi", "legtit", pxfShort, 2},         {"catalog_ore", "an", pxfShort, 2},
    {"catalog_ore", "semestrul", pxfShort, 2},  {"catalog_ore", "materia", pxfMemoBLOb, 16},
    {"catalog_ore", "seminar", pxfCurrency, 8}, {"catalog_ore", "laborator", pxfBCD, 2},
};

Field fieldOf(const char* table, const char* column, const char* sqlType, int width, bool titleCase)
{
    std::string name = column;
    for (std::size_t i = 0; i < name.size(); ++i)
        name[i] = static_cast<char>(titleCase && i > 0 ? name[i]
                                                       : std::toupper(static_cast<unsigned char>(name[i])));
    for (const Varied& v : kVaried)
        if (std::strcmp(v.table, table) == 0 && std::strcmp(v.column, column) == 0)
            return {column, name, v.type, v.length};
    if (width > 0)
        return {column, name, pxfAlpha, width};
    if (std::strcmp(sqlType, "real") == 0)
        return {column, name, pxfNumber, 8};
    return {column, name, pxfLong, 4};
}

// The tables' columns as the program declares them, in their order, with each
// table's key first where the queries do not read it; field names in either
// case, as writers leave them, and a field the queries never ask for.
std::vector<Table> tables()
{
    std::vector<Table> all;
    for (const plataora::db::TeachingLoadTable& t : plataora::db::teachingLoadTables()) {
        Table table{t.name, QString::fromLatin1(t.name).toUpper().toStdString() + ".DB", {}};
        const bool titleCase = std::strcmp(t.name, "personal") == 0;
        const bool keyIsAColumn = std::any_of(t.columns.begin(), t.columns.end(),
                                              [&](const auto& c) { return std::strcmp(c.name, t.key) == 0; });
        if (!keyIsAColumn)
            table.fields.push_back(fieldOf(t.name, t.key, "integer", 0, titleCase));
        for (const plataora::db::TeachingLoadColumn& c : t.columns)
            table.fields.push_back(fieldOf(t.name, c.name, c.sqlType, c.width(), titleCase));
        if (titleCase)
            table.fields.push_back({nullptr, "Activ", pxfLogical, 1});
        all.push_back(std::move(table));
    }
    return all;
}

// The 8-bit code pages have only the cedilla forms of Romanian s and t, which
// is how texts typed on such systems hold them.
QString withCedillas(QString text)
{
    text.replace(QChar(0x0218), QChar(0x015E)).replace(QChar(0x0219), QChar(0x015F));
    text.replace(QChar(0x021A), QChar(0x0162)).replace(QChar(0x021B), QChar(0x0163));
    return text;
}

std::string encode(const QString& text, int codePage)
{
    const QByteArray utf8 = withCedillas(text).toUtf8();
    const std::string target = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open(target.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv cannot write " + target);
    std::string out(static_cast<std::size_t>(utf8.size()) * 2 + 1, '\0');
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = static_cast<std::size_t>(utf8.size());
    char* o = out.data();
    std::size_t outLeft = out.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1))
        throw std::runtime_error("\"" + text.toStdString() + "\" has no form in " + target);
    out.resize(out.size() - outLeft);
    return out;
}

void writeTable(const Table& t, QSqlDatabase& db, const QDir& folder, int codePage)
{
    const std::vector<Field>& fs = t.fields;
    std::vector<pxfield_t> fields(fs.size());
    std::vector<std::string> names;
    names.reserve(fs.size());
    int recordSize = 0;
    for (std::size_t i = 0; i < fs.size(); ++i) {
        names.push_back(fs[i].name);
        fields[i].px_fname = names.back().data();
        fields[i].px_ftype = fs[i].type;
        fields[i].px_flen = fs[i].type == pxfBCD ? 17 : fs[i].length;
        fields[i].px_fdc = fs[i].type == pxfBCD ? fs[i].length : 0;
        recordSize += fields[i].px_flen;
    }
    // pxlib keeps and frees the field array it is given.
    auto* owned = static_cast<pxfield_t*>(std::malloc(sizeof(pxfield_t) * fields.size()));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        owned[i] = fields[i];
        owned[i].px_fname = strdup(names[i].c_str());
    }

    pxdoc_t* doc = PX_new();
    const std::string path = folder.filePath(QString::fromStdString(t.file)).toStdString();
    if (PX_create_file(doc, owned, static_cast<int>(fs.size()), path.c_str(), pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error("cannot create " + path);
    PX_set_parameter(doc, "tablename", t.table);
    PX_set_value(doc, "codepage", static_cast<float>(codePage));
    bool hasMemo = false;
    for (const Field& f : fs)
        hasMemo = hasMemo || f.type == pxfMemoBLOb;
    if (hasMemo) {
        std::string mb = path.substr(0, path.size() - 3) + ".MB";
        if (PX_set_blob_file(doc, mb.c_str()) < 0)
            throw std::runtime_error("cannot create " + mb);
    }

    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select * from %1 order by rowid").arg(QString::fromLatin1(t.table))))
        throw std::runtime_error(q.lastError().text().toStdString());
    std::vector<char> record(static_cast<std::size_t>(recordSize));
    while (q.next()) {
        std::fill(record.begin(), record.end(), '\0'); // zero bytes: a blank field
        int offset = 0;
        for (std::size_t i = 0; i < fs.size(); ++i) {
            const Field& f = fs[i];
            char* data = record.data() + offset;
            const int length = fields[i].px_flen;
            offset += length;
            if (f.column == nullptr) {
                PX_put_data_byte(doc, data, length, 1);
                continue;
            }
            const QVariant v = q.value(QString::fromLatin1(f.column));
            if (v.isNull())
                continue;
            switch (f.type) {
            case pxfAlpha: {
                std::string bytes = encode(v.toString(), codePage);
                if (bytes.size() > static_cast<std::size_t>(length))
                    throw std::runtime_error("\"" + v.toString().toStdString() + "\" is too long for "
                                             + f.name);
                PX_put_data_alpha(doc, data, length, bytes.data());
                break;
            }
            case pxfMemoBLOb: {
                std::string bytes = encode(v.toString(), codePage);
                if (!bytes.empty())
                    PX_put_data_blob(doc, data, length, bytes.data(), static_cast<int>(bytes.size()));
                break;
            }
            case pxfLong:
            case pxfAutoInc: PX_put_data_long(doc, data, length, static_cast<int>(v.toLongLong())); break;
            case pxfShort: PX_put_data_short(doc, data, length, static_cast<short>(v.toInt())); break;
            case pxfNumber:
            case pxfCurrency: PX_put_data_double(doc, data, length, v.toDouble()); break;
            case pxfBCD: {
                std::string text = QString::number(v.toDouble(), 'f', f.length).toStdString();
                PX_put_data_bcd(doc, data, f.length, text.data());
                break;
            }
            default: break;
            }
        }
        if (PX_put_record(doc, record.data()) < 0)
            throw std::runtime_error("cannot write a record of " + path);
    }
    PX_close(doc);
    PX_delete(doc);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // pxlib writes decimals with the locale's point
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the teaching-load tables of an SQLite database "
                                                    "as Paradox tables."));
    parser.addHelpOption();
    const QCommandLineOption sqlite(QStringLiteral("sqlite"), QStringLiteral("SQLite file to read."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder to write the tables into."),
                                 QStringLiteral("FOLDER"));
    const QCommandLineOption codePage(QStringLiteral("code-page"),
                                      QStringLiteral("Code page of the texts: 1250 or 852."),
                                      QStringLiteral("N"), QStringLiteral("1250"));
    parser.addOptions({sqlite, out, codePage});
    parser.process(app);
    if (!parser.isSet(sqlite) || !parser.isSet(out)) {
        err << "plataora-paradox-tables: give --sqlite FILE and --out FOLDER\n";
        return 2;
    }
    try {
        QDir folder(parser.value(out));
        if (!folder.mkpath(QStringLiteral(".")))
            throw std::runtime_error("cannot create the folder");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("source"));
        db.setDatabaseName(parser.value(sqlite));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        for (const Table& t : tables())
            writeTable(t, db, folder, parser.value(codePage).toInt());
    } catch (const std::exception& e) {
        err << "plataora-paradox-tables: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
