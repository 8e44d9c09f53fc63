#pragma once

#include "data/connection.h"

#include <QDir>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

namespace plataora::data {

class LegacyTables;

/// The database the queries run against when they name none: opened on first
/// use from the connection setting, then shared by every query of the window.
class DefaultDatabase {
public:
    using SettingReader = std::function<QString()>;

    DefaultDatabase(QDir workingDirectory, SettingReader readConnectionSetting);
    ~DefaultDatabase();
    DefaultDatabase(const DefaultDatabase&) = delete;
    DefaultDatabase& operator=(const DefaultDatabase&) = delete;

    /// The open connection; opens it (reading the setting) if needed. Over
    /// Paradox or dBASE tables it holds what the files hold at this call.
    QSqlDatabase connection();
    /// Closes the connection, so that the next use opens it afresh.
    void reset();
    /// How long an SQLite read waits for a writer; applies from the next opening.
    void setSqliteBusyTimeout(int milliseconds) { sqliteBusyTimeoutMs_ = milliseconds; }
    const QString& connectionName() const { return name_; }

private:
    QDir workingDirectory_;
    SettingReader readSetting_;
    QString name_;
    std::unique_ptr<LegacyTables> legacyTables_;
    int sqliteBusyTimeoutMs_ = ConnectionSettings().sqliteBusyTimeoutMs;
};

} // namespace plataora::data
