#include "db/command_progress.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <chrono>

namespace plataora::db {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuietTime = std::chrono::seconds(1);
// Virtual machine steps between two calls: well under a millisecond of work, so
// that the window answers at once and the clock costs nothing noticeable.
constexpr int kStepsBetweenCalls = 10000;

struct State {
    ProgressUi* ui = nullptr;
    int depth = 0;
    Clock::time_point started;
    bool cancelled = false;
};

State& state()
{
    static State s;
    return s;
}

int sqliteProgress(void*)
{
    // Non-zero interrupts the statement, as sqlite3_interrupt would.
    return CommandProgress::statementMayGoOn() ? 0 : 1;
}

} // namespace

void CommandProgress::setUi(ProgressUi* ui) { state().ui = ui; }

ProgressUi* CommandProgress::ui() { return state().ui; }

CommandProgress::Command::Command()
{
    State& s = state();
    if (s.depth++ == 0) {
        s.started = Clock::now();
        s.cancelled = false;
    }
}

CommandProgress::Command::~Command()
{
    State& s = state();
    if (--s.depth == 0 && s.ui)
        s.ui->finished();
}

bool CommandProgress::statementMayGoOn()
{
    State& s = state();
    if (s.depth == 0 || !s.ui)
        return true;
    if (s.cancelled)
        return false;
    if (Clock::now() - s.started < kQuietTime)
        return true;
    s.cancelled = !s.ui->keepGoing();
    return !s.cancelled;
}

void attachCommandProgress(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    if (sqlite3* connection = *static_cast<sqlite3* const*>(handle.data()))
        sqlite3_progress_handler(connection, kStepsBetweenCalls, &sqliteProgress, nullptr);
}

} // namespace plataora::db
