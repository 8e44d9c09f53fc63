// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Paradox and dBASE copies of a scratch database's tables, written by other
// programs than the reader under test: pxlib's writing API (tools/) for
// Paradox, Python's dbf module for dBASE.

#include "tests/support/scratch_database.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <string>

namespace plataora::test {

enum class TablesKind {
    Paradox1250,
    Paradox852,
    DBase1250,
    DBase852,
    // Written by LibreOffice Calc, whose tables do not name their code page.
    LibreOfficeDBase852,
    LibreOfficeDBase1250,
    LibreOfficeDBaseUtf8,
};

/// Whether LibreOffice Calc writes the tables.
inline bool writtenByLibreOffice(TablesKind kind)
{
    return kind == TablesKind::LibreOfficeDBase852 || kind == TablesKind::LibreOfficeDBase1250
        || kind == TablesKind::LibreOfficeDBaseUtf8;
}

/// "Paradox1250" ..., for test names.
const char* tablesKindName(TablesKind kind);

/// `paradox` or `dbase`, as the setting names the kind.
QString tablesSettingPrefix(TablesKind kind);

/// Writes the three tables of the SQLite file into the folder (created if need be).
void writeTablesFolder(TablesKind kind, const QString& sqliteFile, const QString& folder);

/// The reference teaching load, with what older tables hold besides: Romanian
/// letters as the 8-bit code pages have them (s and t with a cedilla), hours
/// that are blank, and a subject name too long for a record (a memo).
void insertTablesFixture(const ScratchDatabase& db);

/// What the old engine leaves beside its tables while its program is open, and
/// the indexes it keeps: net and lock files, primary and secondary indexes (which
/// begin with a table's header), validity checks, family files; for dBASE, index
/// files. None of them is a table the reader may take.
void addOldEngineFiles(TablesKind kind, const QString& folder);

/// Every file under a folder with its bytes.
std::map<QString, QByteArray> filesUnder(const QString& folder);

} // namespace plataora::test
