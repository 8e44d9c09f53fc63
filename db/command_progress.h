#pragma once

#include <QSqlDatabase>

namespace plataora::db {

/// What the window does while one of its commands has run longer than about a
/// second: shows progress with a Cancel button. Lives on the window thread.
class ProgressUi {
public:
    virtual ~ProgressUi() = default;
    /// Called now and then while the command runs; false once the user cancelled.
    virtual bool keepGoing() = 0;
    /// The command has ended: the progress window goes.
    virtual void finished() = 0;
};

/// The progress of the window's commands (refresh, export). A command runs in
/// the scope of one Command; while it runs, the engine calls back now and then
/// during a statement, which lets the window show progress and cancel the
/// statement with the engine's own interrupt. Window thread only.
class CommandProgress {
public:
    /// Where progress is shown; nullptr: nowhere (nothing is ever cancelled).
    static void setUi(ProgressUi* ui);
    static ProgressUi* ui();

    class Command {
    public:
        Command();
        ~Command();
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;
    };

    /// True to let the running statement go on. Cheap: until a command has run
    /// for about a second it only reads the clock.
    static bool statementMayGoOn();
};

/// Lets the engine ask CommandProgress during a long statement on this
/// connection (SQLite: its progress handler, whose refusal interrupts the statement).
void attachCommandProgress(QSqlDatabase& db);

} // namespace plataora::db
