// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/tables_folder.h"

#include "tools/sample_schema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace plataora::test {

// Turns a scratch SQLite database into a folder of Paradox or dBASE tables, and sets other files
// beside them. A test fills the database with insertTablesFixture and passes its file to
// writeTablesFolder, which runs an outside program chosen by the kind. addOldEngineFiles comes
// after that for Paradox, since it copies the header of a table already written. filesUnder takes
// the bytes of all files in a folder, so that two states can be compared.
const char* tablesKindName(TablesKind kind)
{
    switch (kind) {
    case TablesKind::Paradox1250: return "Paradox1250";
    case TablesKind::Paradox852: return "Paradox852";
    case TablesKind::DBase1250: return "DBase1250";
    case TablesKind::DBase852: return "DBase852";
    case TablesKind::LibreOfficeDBase852: return "LibreOfficeDBase852";
    case TablesKind::LibreOfficeDBase1250: return "LibreOfficeDBase1250";
    case TablesKind::LibreOfficeDBaseUtf8: return "LibreOfficeDBaseUtf8";
    }
    // Reached only with a value that is none of the enumerators. Without a default label, the
    // compiler can warn when a new kind has no case.
    return "?";
}

// All kinds but the two Paradox ones count as dBASE, those written by LibreOffice included. A new
// Paradox kind has to be added here and in addOldEngineFiles.
QString tablesSettingPrefix(TablesKind kind)
{
    return kind == TablesKind::Paradox1250 || kind == TablesKind::Paradox852 ? QStringLiteral("paradox")
                                                                             : QStringLiteral("dbase");
}

// The checks at the end leave this function alone, so a caller should look for a fatal failure
// before it reads the folder.
void writeTablesFolder(TablesKind kind, const QString& sqliteFile, const QString& folder)
{
    QProcess writer;
    // Error output joins standard output, so the readAll in the last check shows both.
    writer.setProcessChannelMode(QProcess::MergedChannels);
    switch (kind) {
    case TablesKind::Paradox1250:
    case TablesKind::Paradox852:
        // Arguments go as a list without a shell, so folders with spaces need no quoting. The code
        // page is spelled differently for each program: 1250 here, cp1250 for the dBASE script.
        writer.start(QStringLiteral(PLATAORA_PARADOX_TABLES),
                     {QStringLiteral("--sqlite"), sqliteFile, QStringLiteral("--out"), folder,
                      QStringLiteral("--code-page"),
                      kind == TablesKind::Paradox1250 ? QStringLiteral("1250") : QStringLiteral("852")});
        break;
    case TablesKind::DBase1250:
    case TablesKind::DBase852:
        writer.start(QStringLiteral(PLATAORA_PYTHON),
                     {QStringLiteral(PLATAORA_DBASE_TABLES), sample::columnsDescription(), sqliteFile, folder,
                      kind == TablesKind::DBase1250 ? QStringLiteral("cp1250") : QStringLiteral("cp852")});
        break;
    case TablesKind::LibreOfficeDBase852:
    case TablesKind::LibreOfficeDBase1250:
    case TablesKind::LibreOfficeDBaseUtf8:
        writer.start(QStringLiteral(PLATAORA_PYTHON),
                     {QStringLiteral(PLATAORA_LIBREOFFICE_DBASE_TABLES), sample::columnsDescription(),
                      sqliteFile, folder,
                      kind == TablesKind::LibreOfficeDBase852        ? QStringLiteral("852")
                          : kind == TablesKind::LibreOfficeDBase1250 ? QStringLiteral("1250")
                                                                     : QStringLiteral("utf-8")});
        break;
    }
    // Waits up to two minutes. The result is also false when the program could not be started.
    ASSERT_TRUE(writer.waitForFinished(120000));
    // Checked ahead of the exit code, which means nothing after a crash.
    ASSERT_EQ(writer.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAll().toStdString();
}

// The reference rows have to come first, because the update changes one of them. The new ids
// (people 9 and 10, position 12, entries 40 to 43) are clear of those already used.
void insertTablesFixture(const ScratchDatabase& db)
{
    insertReferenceFixture(db);
    // The reference name of person 6 has an S with a comma below, which code pages 1250 and 852
    // lack, so it is changed to the cedilla form. Person 9 has blank hours in entry 40 and 2.75 in
    // entry 41: a sum that passes over blanks gives 2.75. The long subject of entry 40 has 52
    // characters.
    db.exec({
        QStringLiteral("update personal set nume = 'Ştefănescu Dan Ioan' where legom = 6"),
        QStringLiteral("insert into personal values (9, 'Ţăran Îlie', 'Şef lucr.')"),
        QStringLiteral("insert into personal values (10, 'ŞERBAN ÂNA-MARIA', 'Asist.')"),
        // Blank hours, a position number of five digits, a subject too long for a record.
        QStringLiteral("insert into posturi values (12, 12345, 'Şef lucr.', 'PO', 0)"),
        QStringLiteral(
            "insert into catalog_ore values (40, 12, 9, 'N', 1, 'CTI', 1, "
            "'Programarea calculatoarelor şi limbaje de programare', 2, 0, 2, 0, null, 'G1', 'Informatică')"),
        QStringLiteral("insert into catalog_ore values (41, 12, 9, 'N', 1, 'CTI', 2, 'Ţesături', null, null, "
                       "null, null, 2.75, 'G2', 'Informatică')"),
        QStringLiteral("insert into catalog_ore values (42, 11, 10, null, 2, 'IS', 1, 'Baze', 1, 0, 0, 0, "
                       "4.5, 'G3', 'Automatică')"),
        QStringLiteral("insert into catalog_ore values (43, 12, 0, 'N', 2, 'IS', 2, 'Grafică', 1, 0, 1, 0, "
                       "null, 'G7', 'Informatică')"),
    });
}

void addOldEngineFiles(TablesKind kind, const QString& folder)
{
    const QDir dir(folder);
    // The assertion leaves just this lambda, so one file that cannot be written does not keep the
    // others from being tried.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        file.write(bytes);
    };
    const bool paradox = kind == TablesKind::Paradox1250 || kind == TablesKind::Paradox852;
    // The dBASE files have filler bytes for content and need no table in the folder, unlike the
    // Paradox indexes below.
    if (!paradox) {
        for (const char* name : {"CATALOG_ORE.MDX", "PERSONAL.NDX", "POSTURI.CDX"})
            write(QString::fromLatin1(name), QByteArray(512, '\x01'));
        return;
    }
    QByteArray catalogue;
    // Names are compared without regard to case, so the table is found however its writer spelled
    // it, also on a file system that tells cases apart.
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(QStringLiteral("catalog_ore.db"), Qt::CaseInsensitive) == 0) {
            QFile file(dir.filePath(entry));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            catalogue = file.read(0x800);
        }
    // Stops here if the table is missing or shorter than 2048 bytes; index() would otherwise write
    // to byte 4 of an array that may be empty.
    ASSERT_EQ(catalogue.size(), 0x800);
    // An index's header is a table's, its file type byte apart: 1 a primary
    // index, 3 and 8 secondary ones.
    const auto index = [&](char type) {
        // Works on a copy, so each index starts from the unchanged table header. PERSONAL.PX gets
        // the catalogue's header too.
        QByteArray header = catalogue;
        header[4] = type;
        return header;
    };
    write(QStringLiteral("PDOXUSRS.NET"), QByteArray(4096, '\0'));
    write(QStringLiteral("PARADOX.LCK"), QByteArray("Copyright 1985-2001 Borland"));
    write(QStringLiteral("PDOXUSRS.LCK"), QByteArray(2048, '\0'));
    write(QStringLiteral("CATALOG_ORE.LCK"), QByteArray(2048, '\x02'));
    write(QStringLiteral("CATALOG_ORE.PX"), index(1));
    write(QStringLiteral("PERSONAL.PX"), index(1));
    write(QStringLiteral("CATALOG_ORE.X02"), index(3));
    write(QStringLiteral("CATALOG_ORE.Y02"), index(8));
    write(QStringLiteral("CATALOG_ORE.VAL"), QByteArray(256, '\x09'));
    write(QStringLiteral("CATALOG_ORE.TV"), QByteArray(256, '\0'));
    write(QStringLiteral("CATALOG_ORE.FAM"), QByteArray("CATALOG_ORE.PX\0CATALOG_ORE.VAL\0"));
}

// Keys are paths that begin with the folder as given, so snapshots compare equal only when taken
// of the same folder under the same spelling. Folders get no entry of their own: an empty one
// leaves no trace.
std::map<QString, QByteArray> filesUnder(const QString& folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened keeps its entry with a fixed text, so it still differs from
        // a file that is gone.
        out[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("(unreadable)");
    }
    return out;
}

} // namespace plataora::test
