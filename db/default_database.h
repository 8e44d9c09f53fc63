// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "db/cancel.h"
#include "db/connection.h"

#include <QDir>
#include <QSqlDatabase>
#include <QString>

#include <exception>
#include <memory>

namespace plataora::db {

class TablesFolder;

/// The database a request reads, as the caller resolved it on its own thread
/// (the window's, from its working folder's settings file) and handed over by
/// value: the folder, where a relative setting points and Ravelis.db lies, and
/// what the settings file says, or why it could not be read, which the
/// opening raises (a connection already open is used without it).
struct DatabaseSource {
    QDir workingFolder;
    DatabaseSetting setting;
    std::exception_ptr unreadable;
    bool operator==(const DatabaseSource& other) const
    {
        return !unreadable && !other.unreadable
            && workingFolder.absolutePath() == other.workingFolder.absolutePath() && setting == other.setting;
    }
};

/// The database the queries run against when they name none: opened on first
/// use from the source the request brings, then shared by every query of the
/// window. Lives on the thread that uses its connection (the window's: the
/// database thread, see DatabaseWorker).
class DefaultDatabase {
public:
    DefaultDatabase();
    ~DefaultDatabase();
    DefaultDatabase(const DefaultDatabase&) = delete;
    DefaultDatabase& operator=(const DefaultDatabase&) = delete;

    /// The open connection; opens what `source` names if none is open. Over
    /// Paradox or dBASE tables it holds what the files held at the first call
    /// since the last reopenIfReplaced(): every statement of one refresh, and
    /// the export after it, read one version of the tables. A cancelled token
    /// stops their reading.
    QSqlDatabase connection(const DatabaseSource& source, const CancelToken& token = CancelToken());
    /// Closes the connection, so that the next use opens it afresh.
    void reset();
    /// Where `source` now names another database than the open one, or the database
    /// file at the path is no longer the one that is open (replaced or removed)
    /// or no longer in the journal mode it was opened in, closes it, so that the
    /// next use opens what is there now or says that nothing is. Over Paradox
    /// or dBASE tables, the next use looks at their files again.
    void reopenIfReplaced(const DatabaseSource& source);
    /// After a read: false (and the connection closed, so that the next use
    /// opens it afresh) where what was read cannot be trusted because a writer
    /// changed the file under a connection that reads without locks.
    bool readUndisturbed();
    /// How long a statement waits for a lock held elsewhere; applies from the next opening.
    void setLockWait(int milliseconds) { lockWaitMs_ = milliseconds; }
    const QString& connectionName() const { return name_; }
    /// What the open connection was opened on, and how (after connection()).
    const OpenedDatabase& opened() const { return opened_; }

    /// Over an SQLite file, once per refresh: refuses the file where a column
    /// the reports add up or join on holds a text or a blob, which the engine
    /// would count as 0 or drop without a word (the other engines' types keep
    /// such values out, and the tables' copy reads only numbers there). Scans
    /// only where the file changed since it last looked. Cancel stops it.
    void checkNumbers(QSqlDatabase& db, const CancelToken& token);

private:

    QString name_;
    int lockWaitMs_ = ConnectionSettings().lockWaitMs;
    /// The open SQLite file (empty for a server) and how it was opened.
    QString openFile_;
    /// What the open database was opened from.
    DatabaseSource openedSource_;
    OpenedDatabase opened_;
    std::unique_ptr<TablesFolder> tablesFolder_;
    /// The tables' files were looked at, and their copy is current, since the
    /// last reopenIfReplaced().
    bool tablesLookedAt_ = false;
    /// The SQLite file's numbers were checked since the last reopenIfReplaced(),
    /// and the file's data version then (-1: never).
    bool numbersChecked_ = false;
    qint64 checkedDataVersion_ = -1;
};

} // namespace plataora::db
