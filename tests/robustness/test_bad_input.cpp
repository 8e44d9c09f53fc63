// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Bad input and faults, end to end on SQLite: each case damages a database,
// the settings file or a folder, then refreshes and exports by clicking the
// window's buttons. The user must see a clear message (or a good workbook),
// the window must work again once the damage is mended, and nothing in the
// working folder may change: the database is only read.

#include "tests/robustness/window_under_test.h"
#include "tests/support/faulty_route.h"
#include "tests/support/tables_folder.h"

#include "common/error.h"
#include "db/connection.h"
#include "db/path_from_qt.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plataora;
using plataora::test::Engine;
using plataora::test::FaultyRoute;
using plataora::test::WindowUnderTest;

namespace {

using Step = std::function<void(WindowUnderTest&)>;

struct BadInput {
    const char* name;
    Step damage;
    /// Key words of the error box after the refresh; null where the refresh works.
    const char* refreshSays;
    /// Key words of the report after the export; null where a workbook is handed over.
    const char* exportSays;
    /// Where a workbook is handed over: its file name and lines it must show.
    const char* fileName = "FIESC.xlsx";
    std::vector<std::string> workbookShows = {};
    /// Mends the damage; null: the good settings file is written again.
    Step repair = nullptr;
    /// Text that no message may show (a secret in the settings).
    const char* neverSays = nullptr;
};

void PrintTo(const BadInput& c, std::ostream* out) { *out << c.name; }

void settings(WindowUnderTest& w, const QByteArray& contents) { w.scratch->writeSettings(contents); }

/// Names another database file, and starts afresh as the program does, which
/// reads the setting when it first opens the database.
void pointAt(WindowUnderTest& w, const QString& file)
{
    settings(w, "[ANTET]\r\nAcronim=FIESC\r\n[BAZA]\r\nConexiune=" + file.toUtf8() + "\r\n");
    w.form->database().resetAndWait();
}

void writeFile(WindowUnderTest& w, const QString& name, const QByteArray& contents)
{
    QFile file(QDir(w.scratch->workingDirectory()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

Step sql(QStringList statements)
{
    return [statements](WindowUnderTest& w) { w.scratch->exec(statements); };
}

QByteArray pseudoRandomBytes(int size)
{
    QByteArray out;
    std::uint32_t state = 12345;
    for (int i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        out.append(static_cast<char>(state >> 24));
    }
    return out;
}

QByteArray hugeSettings()
{
    QByteArray out;
    const QByteArray line = "; a comment line that people leave in settings files, many times over\r\n";
    while (out.size() < 8 * 1024 * 1024)
        out += line;
    return out + "[ANTET]\r\nAcronim=MARE\r\n";
}

/// Every file of the working folder with its bytes.
std::map<QString, QByteArray> folderContents(const QString& folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).isSymLink())
            continue;
        // A pipe is only looked at: opening it would wait for a writer.
        if (!QFileInfo(path).isFile()) {
            out[path] = QByteArray("(not a file)");
            continue;
        }
        // The -shm file beside a database in write-ahead-log mode is shared
        // memory in which every reader marks its place: only its presence counts.
        out[path] = path.endsWith("-shm") ? QByteArray("(shared memory)") : test::contentsOf(path);
    }
    return out;
}

class TemporaryFolderSetting {
public:
    static void pointAt(const QByteArray& folder)
    {
        saved() = qgetenv("TMPDIR");
        hadOne() = qEnvironmentVariableIsSet("TMPDIR");
        qputenv("TMPDIR", folder);
    }
    static void restore()
    {
        if (hadOne())
            qputenv("TMPDIR", saved());
        else
            qunsetenv("TMPDIR");
    }

private:
    static QByteArray& saved()
    {
        static QByteArray value;
        return value;
    }
    static bool& hadOne()
    {
        static bool value = false;
        return value;
    }
};

QString inFolder(WindowUnderTest& w, const QString& name)
{
    return QDir(w.scratch->workingDirectory()).filePath(name);
}

/// A copy of the database in which the first person is renamed "Popescu Nou".
void copyWithANewName(WindowUnderTest& w, const char* file)
{
    QFile::remove(inFolder(w, file));
    ASSERT_TRUE(QFile::copy(inFolder(w, "Ravelis.db"), inFolder(w, file)));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "replacement");
        db.setDatabaseName(inFolder(w, file));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec("update personal set nume = 'Popescu Nou' where legom = 1"));
        db.close();
    }
    QSqlDatabase::removeDatabase("replacement");
}

/// Another database file moved over Ravelis.db, as a copy from elsewhere would be.
void replaceDatabase(WindowUnderTest& w)
{
    copyWithANewName(w, "new.db");
    std::filesystem::rename(db::pathFromQt(inFolder(w, "new.db")),
                            db::pathFromQt(inFolder(w, "Ravelis.db")));
}

/// The setting changed while the program runs, to another file, or from one
/// folder of tables to another (the first then moved away): the next refresh
/// reads what the setting names now.
void switchSetting(WindowUnderTest& w, bool tables)
{
    copyWithANewName(w, "other.db");
    if (!tables) {
        settings(w, "[ANTET]\r\nAcronim=FIESC\r\n[BAZA]\r\nConexiune=other.db\r\n");
        return;
    }
    test::writeTablesFolder(test::TablesKind::DBase1250, inFolder(w, "Ravelis.db"), inFolder(w, "A"));
    test::writeTablesFolder(test::TablesKind::DBase1250, inFolder(w, "other.db"), inFolder(w, "B"));
    settings(w, "[ANTET]\r\nAcronim=FIESC\r\n[BAZA]\r\nConexiune=dbase:A\r\n");
    w.refresh();
    ASSERT_TRUE(w.boxes.shown.isEmpty()) << w.boxes.shown.join('\n').toStdString();
    settings(w, "[ANTET]\r\nAcronim=FIESC\r\n[BAZA]\r\nConexiune=dbase:B\r\n");
    ASSERT_TRUE(QDir(w.scratch->workingDirectory()).rename("A", "A moved away"));
}

/// Copies the database and one side file under another name, as a program
/// that stopped at that moment would have left them.
void copyAsLeftBehind(WindowUnderTest& w, const char* sideFile, const QString& copyName)
{
    for (const QString& suffix : {QString(), QString::fromLatin1(sideFile)}) {
        QFile::remove(inFolder(w, copyName + suffix));
        ASSERT_TRUE(QFile::copy(inFolder(w, "Ravelis.db" + suffix), inFolder(w, copyName + suffix)));
    }
}

bool gFolderReadOnly = false;

/// A folder no one can create files in, root included; false where this
/// machine cannot make one.
bool makeReadOnly(const QString& folder, bool readOnly)
{
    gFolderReadOnly = readOnly;
    if (::geteuid() != 0)
        return QFile::setPermissions(folder,
                                     readOnly ? QFile::ReadOwner | QFile::ExeOwner
                                              : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QProcess::execute("chattr", {readOnly ? "+i" : "-i", folder}) == 0;
}

/// Clicks Cancel on the progress window whenever one shows, as a user would;
/// `beforeClick` runs just before each click.
class Canceller {
public:
    static void start(std::function<void()> beforeClick = {})
    {
        timer() = new QTimer;
        upAfterItsCancel() = 0;
        QObject::connect(timer(), &QTimer::timeout, [beforeClick] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(widget);
                if (!progress || !progress->isVisible())
                    continue;
                if (auto* cancel = progress->findChild<QPushButton*>()) {
                    if (!cancel->isEnabled())
                        ++upAfterItsCancel();
                    if (beforeClick)
                        beforeClick();
                    cancel->click();
                }
            }
        });
        timer()->start(100);
    }
    /// Looks that found a progress window still up, modal, after its Cancel was clicked.
    static int& upAfterItsCancel()
    {
        static int value = 0;
        return value;
    }
    static void stop()
    {
        delete timer();
        timer() = nullptr;
    }

private:
    static QTimer*& timer()
    {
        static QTimer* value = nullptr;
        return value;
    }
};

/// Another program that holds the database for writing (BEGIN EXCLUSIVE and
/// a change not yet committed, its journal beside the file) for 30 seconds,
/// three times the program's wait for a lock, unless it is stopped first.
class LockHolder {
public:
    static void start(WindowUnderTest& w)
    {
        clock().start();
        process() = std::make_unique<QProcess>();
        process()->start("/usr/bin/python3",
                         {"-c",
                          "import sqlite3, sys, time\n"
                          "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                          "c.execute('begin exclusive')\n"
                          "c.execute(\"update personal set nume = nume || ''\")\n"
                          "print('locked', flush=True)\n"
                          "time.sleep(30)\n",
                          w.scratch->sqliteFile()});
        ASSERT_TRUE(process()->waitForReadyRead(10000)) << process()->readAllStandardError().toStdString();
        ASSERT_EQ(process()->readAllStandardOutput().trimmed(), "locked");
    }
    /// Whether it still holds the database; then it is stopped.
    static bool stillHeldThenStop()
    {
        const bool held = process() && process()->state() == QProcess::Running;
        if (process()) {
            process()->kill();
            process()->waitForFinished();
            process().reset();
        }
        return held;
    }
    static qint64 elapsedMs() { return clock().elapsed(); }

private:
    static std::unique_ptr<QProcess>& process()
    {
        static std::unique_ptr<QProcess> value;
        return value;
    }
    static QElapsedTimer& clock()
    {
        static QElapsedTimer value;
        return value;
    }
};

/// A pipe in the place of the database's journal: SQLite opens a journal it
/// finds beside the database to see whether it must be rolled back, and the
/// opening waits in the system until a writer comes, as a read from a network
/// share that no longer answers does.
class JournalPipe {
public:
    static void make(WindowUnderTest& w)
    {
        path() = QFile::encodeName(inFolder(w, "Ravelis.db-journal"));
        ASSERT_EQ(::mkfifo(path().constData(), 0600), 0);
    }
    /// Moves the pipe out of the journal's place; the openings that wait for it go on waiting.
    static void moveAside()
    {
        const QByteArray aside = path() + "-aside";
        ASSERT_EQ(::rename(path().constData(), aside.constData()), 0);
        path() = aside;
    }
    /// Lets every opening that waits go on (a writer comes and goes), and removes the pipe.
    static void release()
    {
        const int writer = ::open(path().constData(), O_WRONLY | O_NONBLOCK);
        EXPECT_GE(writer, 0) << "no reading waits for the pipe any more";
        if (writer >= 0)
            ::close(writer);
        ::unlink(path().constData());
    }

private:
    static QByteArray& path()
    {
        static QByteArray value;
        return value;
    }
};

/// A PostgreSQL "server" that takes connections and never answers.
class SilentServer {
public:
    static int listen()
    {
        const test::LoopbackListener listener = test::listenOnLoopback(8);
        fd() = listener.fd;
        return listener.port;
    }
    static void close()
    {
        if (fd() >= 0)
            ::close(fd());
        fd() = -1;
    }

private:
    static int& fd()
    {
        static int value = -1;
        return value;
    }
};

/// The reference data again, in place of damaged rows.
void refill(WindowUnderTest& w)
{
    w.scratch->exec({"drop table catalog_ore", "drop table posturi", "drop table personal"});
    test::insertReferenceFixture(*w.scratch);
}

/// The scratch database's tables as Paradox or dBASE tables in the working
/// folder, one of their files damaged, and the setting pointing at them.
Step damagedTablesFolder(test::TablesKind kind, const char* file, std::function<void(QByteArray&)> damage)
{
    return [=](WindowUnderTest& w) {
        const QString folder = QDir(w.scratch->workingDirectory()).filePath("Tabele");
        test::writeTablesFolder(kind, w.scratch->sqliteFile(), folder);
        const QString path = QDir(folder).filePath(QString::fromLatin1(file));
        QByteArray bytes = test::contentsOf(path);
        damage(bytes);
        if (bytes == "(gone)")
            ASSERT_TRUE(QFile::remove(path));
        else
            writeFile(w, "Tabele/" + QString::fromLatin1(file), bytes);
        pointAt(w, test::tablesSettingPrefix(kind) + ":Tabele");
    };
}

void addToRecordCount(QByteArray& b, int at)
{
    auto count = static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]))
        | static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
    count += 500;
    b[at] = static_cast<char>(count & 0xFF);
    b[at + 1] = static_cast<char>(count >> 8);
}

const QString kLongName = QStringLiteral("'Popescu ' || hex(zeroblob(50000))");

/// TMPDIR set to `folder`, relative to the working folder: the workbook
/// still reaches the opener by an absolute path.
BadInput temporaryFolderNamed(const char* name, const char* folder)
{
    return {name,
            [folder](WindowUnderTest&) {
                QDir().mkpath(QString::fromUtf8(folder));
                TemporaryFolderSetting::pointAt(folder);
            },
            nullptr,
            nullptr,
            "FIESC.xlsx",
            {"sheet \"FIESC\""},
            [folder](WindowUnderTest& w) {
                TemporaryFolderSetting::restore();
                w.writeGoodSettings();
                w.workbooks.forget();
                QDir().rmdir(QString::fromUtf8(folder));
            }};
}

const BadInput kCases[] = {
    // The database file.
    {"DatabaseFileMissing", [](WindowUnderTest& w) { pointAt(w, "missing.db"); },
     "missing.db: the file does not exist", "missing.db: the file does not exist"},
    // Names are shown as they are: never read as markup.
    {"FolderNamedLikeMarkup", [](WindowUnderTest& w) { pointAt(w, "<b>bold x/missing.db"); },
     "<b>bold x/missing.db: the file does not exist", "<b>bold x/missing.db: the file does not exist"},
    {"FolderNamedWithAnEntity", [](WindowUnderTest& w) { pointAt(w, "a &lt; b/missing.db"); },
     "a &lt; b/missing.db: the file does not exist", "a &lt; b/missing.db: the file does not exist"},
    {"DatabaseFileEmpty",
     [](WindowUnderTest& w) {
         writeFile(w, "empty.db", {});
         pointAt(w, "empty.db");
     },
     "empty.db: the file is empty", "empty.db: the file is empty"},
    {"DatabaseFileNotADatabase",
     [](WindowUnderTest& w) {
         writeFile(w, "notes.db", QByteArray("not a database\n").repeated(200));
         pointAt(w, "notes.db");
     },
     "notes.db: file is not a database", "notes.db: file is not a database"},
    {"DatabaseFileIsAFolder",
     [](WindowUnderTest& w) {
         QDir(w.scratch->workingDirectory()).mkdir("folder.db");
         pointAt(w, "folder.db");
     },
     // A folder may hold Paradox or dBASE tables; this one holds none.
     "folder.db: it holds no Paradox (CATALOG_ORE.DB) or dBASE (CATALOG_ORE.DBF) table",
     "folder.db: it holds no Paradox (CATALOG_ORE.DB) or dBASE (CATALOG_ORE.DBF) table"},
    {"DatabaseLockedByAnotherProgram",
     [](WindowUnderTest& w) {
         // A shorter wait: the ten seconds the program waits are the same code path.
         w.form->database().setLockWait(5000);
         w.form->database().resetAndWait();
         LockHolder::start(w);
     },
     // The writer is alive: its journal beside the file needs no recovery.
     "Ravelis.db: another program is writing to it. Try again when it has finished. (database is locked)",
     "Ravelis.db: another program is writing to it. Try again when it has finished.",
     nullptr,
     {},
     [](WindowUnderTest&) {
         const qint64 elapsedMs = LockHolder::elapsedMs();
         EXPECT_TRUE(LockHolder::stillHeldThenStop());
         // The refresh opens the database for both reports, and the export
         // once more: each command waits for the lock once (10 s in all), not
         // once per opening (15 s).
         EXPECT_LT(elapsedMs, 12500);
     }},
    // Another program holds the file for three times the program's wait. The
    // progress window's Cancel ends each command's wait at once, and a click
    // on the window's buttons meanwhile starts no command inside it.
    {"DatabaseLockedByAnotherProgramCancelled",
     [](WindowUnderTest& w) {
         w.form->database().resetAndWait();
         LockHolder::start(w);
         Canceller::start([&w] {
             w.form->BitBtn1->click();
             w.form->BitBtn2->click();
         });
     },
     "error: interrupted",
     "interrupted",
     nullptr,
     {},
     [](WindowUnderTest&) {
         Canceller::stop();
         const qint64 elapsedMs = LockHolder::elapsedMs();
         EXPECT_TRUE(LockHolder::stillHeldThenStop()) << "the commands ended only once the lock went";
         // Each command: about a second before its progress window, then the
         // click; either waiting out the program's ten seconds would show.
         EXPECT_LT(elapsedMs, 8000);
     }},
    // A reading that the system never finishes: Cancel ends the command a
    // moment later with a message, and the next one works on a new
    // database thread while the old one still waits.
    {"DatabaseReadStuckInTheSystem",
     [](WindowUnderTest& w) {
         w.form->database().resetAndWait();
         JournalPipe::make(w);
         // The buttons are clicked also while the command still ends after
         // its Cancel: the progress window stays, and no command starts.
         Canceller::start([&w] {
             w.form->BitBtn1->click();
             w.form->BitBtn2->click();
         });
     },
     "The database did not answer: the system has not finished reading it",
     "The database did not answer: the system has not finished reading it",
     nullptr,
     {},
     [](WindowUnderTest& w) {
         // About three seconds of each command's end, looked at every tenth of a second.
         EXPECT_GT(Canceller::upAfterItsCancel(), 20);
         Canceller::stop();
         JournalPipe::moveAside();
         w.workbooks.forget();
         w.expectWorking("while the stuck readings still wait");
         JournalPipe::release();
     }},
    // The connection setting: a password or a server setting in any form is
    // refused, and the message repeats none of the setting.
    {"AddressWithPassword",
     [](WindowUnderTest& w) { pointAt(w, "postgresql://planner:S3cret@db.example/ravelis"); },
     "contains a password",
     "contains a password",
     nullptr,
     {},
     nullptr,
     "S3cret"},
    {"AddressWithEncodedPasswordInTheUser",
     [](WindowUnderTest& w) { pointAt(w, "postgresql://planner%3AS3cret@db.example/ravelis"); },
     "contains a password",
     "contains a password",
     nullptr,
     {},
     nullptr,
     "S3cret"},
    {"KeywordsWithPassword",
     [](WindowUnderTest& w) { pointAt(w, "host=db.example password=S3cret"); },
     "neither a database file nor a postgresql:// address",
     "neither a database file nor a postgresql:// address",
     nullptr,
     {},
     nullptr,
     "S3cret"},
    {"AddressWithServerSettings",
     [](WindowUnderTest& w) {
         pointAt(w, "postgresql:///ravelis?options=-c%20default_transaction_read_only%3DS3cret");
     },
     "the parameter options is not accepted",
     "the parameter options is not accepted",
     nullptr,
     {},
     nullptr,
     "S3cret"},
    {"AddressWithASecondParameterInAValue",
     [](WindowUnderTest& w) { pointAt(w, "postgresql:///ravelis?application_name=x%20password%3DS3cret"); },
     "application_name holds a character",
     "application_name holds a character",
     nullptr,
     {},
     nullptr,
     "S3cret"},
    {"AddressWithAPortList", [](WindowUnderTest& w) { pointAt(w, "postgresql://a:5432,b:5433/ravelis"); },
     "a list of hosts or ports is not accepted", "a list of hosts or ports is not accepted"},
    {"AddressWithLettersAfterThePort",
     [](WindowUnderTest& w) { pointAt(w, "postgresql://db.example:5432abc/ravelis"); },
     "the port must be one number from 1 to 65535", "the port must be one number from 1 to 65535"},
    // The database file replaced or removed after a refresh: the next refresh
    // shows what is there now.
    {"DatabaseReplaced", replaceDatabase, nullptr, nullptr, "FIESC.xlsx", {"D7: text \"POPESCU Nou\""}},
    {"SettingSwitchedToAnotherFile",
     [](WindowUnderTest& w) { switchSetting(w, false); },
     nullptr,
     nullptr,
     "FIESC.xlsx",
     {"D7: text \"POPESCU Nou\""}},
    {"SettingSwitchedToAnotherTablesFolder",
     [](WindowUnderTest& w) { switchSetting(w, true); },
     nullptr,
     nullptr,
     "FIESC.xlsx",
     {"D7: text \"POPESCU Nou\""}},
    {"DatabaseRemoved",
     [](WindowUnderTest& w) {
         ASSERT_TRUE(QFile::rename(inFolder(w, "Ravelis.db"), inFolder(w, "away.db")));
     },
     "Ravelis.db: the file does not exist",
     "Ravelis.db: the file does not exist",
     nullptr,
     {},
     [](WindowUnderTest& w) {
         ASSERT_TRUE(QFile::rename(inFolder(w, "away.db"), inFolder(w, "Ravelis.db")));
     }},
    // Write-ahead-log mode: read with a writer at work, and without one, and
    // no file left beside the database (the folder's contents are compared).
    {"WalModeWithAWriterAtWork",
     sql({"pragma journal_mode=wal", "update personal set nume = 'Popescu Nou' where legom = 1"}),
     nullptr,
     nullptr,
     "FIESC.xlsx",
     {"D7: text \"POPESCU Nou\""},
     [](WindowUnderTest& w) {
         // Leaving write-ahead-log mode takes the database for the writer alone.
         w.form->database().resetAndWait();
         w.scratch->exec(
             {"pragma journal_mode=delete", "update personal set nume = 'Popescu Ion' where legom = 1"});
     }},
    {"WalModeNoOneWriting",
     [](WindowUnderTest& w) {
         w.scratch->exec({"pragma journal_mode=wal"});
         w.scratch->writer().close();
     },
     nullptr,
     nullptr,
     "FIESC.xlsx",
     {"D7: text \"POPESCU Ion\""},
     [](WindowUnderTest& w) {
         w.form->database().resetAndWait();
         ASSERT_TRUE(w.scratch->writer().open());
         w.scratch->exec({"pragma journal_mode=delete"});
     }},
    {"WalModeInAReadOnlyFolder",
     [](WindowUnderTest& w) {
         w.scratch->exec({"pragma journal_mode=wal"});
         w.scratch->writer().close();
         if (!makeReadOnly(w.scratch->workingDirectory(), true))
             GTEST_SKIP() << "this machine cannot make a folder read-only for this user";
     },
     nullptr,
     nullptr,
     "FIESC.xlsx",
     {"D7: text \"POPESCU Ion\""},
     [](WindowUnderTest& w) {
         ASSERT_TRUE(makeReadOnly(w.scratch->workingDirectory(), false));
         w.form->database().resetAndWait();
         ASSERT_TRUE(w.scratch->writer().open());
         w.scratch->exec({"pragma journal_mode=delete"});
     }},
    {"WalModeWithUnmergedChanges",
     [](WindowUnderTest& w) {
         w.scratch->exec({"pragma journal_mode=wal", "pragma wal_autocheckpoint=0",
                          "update personal set nume = 'Popescu Nou' where legom = 1"});
         copyAsLeftBehind(w, "-wal", "stopped.db");
         pointAt(w, "stopped.db");
     },
     "its last changes were never merged into it (stopped.db-wal",
     "its last changes were never merged into it",
     nullptr,
     {},
     [](WindowUnderTest& w) {
         w.scratch->exec(
             {"pragma journal_mode=delete", "update personal set nume = 'Popescu Ion' where legom = 1"});
         w.writeGoodSettings();
     }},
    {"HotJournal",
     [](WindowUnderTest& w) {
         // A transaction larger than the page cache writes into the file
         // before it commits; stopped there, it leaves a hot journal.
         w.scratch->exec({"pragma cache_size=2", "begin",
                          "update catalog_ore set materia = materia || hex(zeroblob(3000))"});
         copyAsLeftBehind(w, "-journal", "stopped.db");
         w.scratch->exec({"rollback"});
         pointAt(w, "stopped.db");
     },
     "stopped.db: it needs recovery: a program stopped while writing to it and left stopped.db-journal",
     "it needs recovery"},
    // Nothing freezes the window for good: a server that never answers, and a
    // statement that never ends, cancelled from its progress window.
    {"ServerThatNeverAnswers",
     [](WindowUnderTest& w) {
         const int port = SilentServer::listen();
         ASSERT_GT(port, 0);
         pointAt(w, QStringLiteral("postgresql://127.0.0.1:%1/ravelis?connect_timeout=2").arg(port));
     },
     "timeout expired",
     "timeout expired",
     nullptr,
     {},
     [](WindowUnderTest& w) {
         SilentServer::close();
         w.writeGoodSettings();
     }},
    {"EndlessQueryCancelled",
     [](WindowUnderTest& w) {
         w.scratch->exec(
             {"alter table posturi rename to posturi_old",
              "create view posturi as with recursive r(n) as (select 1 union all select n + 1 from r) "
              "select n as legpost, n as numarpost, 'x' as denpost, 'NB' as acoperire, n as legtit from r"});
         Canceller::start();
     },
     "interrupted",
     "interrupted",
     nullptr,
     {},
     [](WindowUnderTest& w) {
         Canceller::stop();
         w.scratch->exec({"drop view posturi", "alter table posturi_old rename to posturi"});
     }},
    // The schema.
    {"TableMissing",
     sql({"alter table posturi rename to posturi_old"}),
     "no such table: posturi",
     "no such table: posturi",
     nullptr,
     {},
     sql({"alter table posturi_old rename to posturi"})},
    {"ColumnMissing",
     sql({"alter table posturi rename column acoperire to acoperire_old"}),
     "no such column: po.acoperire",
     // The first report refreshed; the second is left closed by its failure.
     "Query2: Cannot perform this operation on a closed dataset",
     nullptr,
     {},
     sql({"alter table posturi rename column acoperire_old to acoperire"})},
    // The data.
    {"NullInEveryColumnRead",
     sql({"insert into personal values (7, null, null)",
          "insert into posturi values (30, null, null, 'PO', null)",
          "insert into posturi values (31, null, null, 'NB', 7)",
          "insert into catalog_ore values (30, 30, 7, 'N', null, null, null, null, null, null, null, null, "
          "null, null, null)",
          "insert into catalog_ore values (31, 31, 7, 'N', null, null, null, null, null, null, null, null, "
          "null, null, null)",
          "insert into catalog_ore values (32, 30, 0, 'N', null, null, null, null, null, null, null, null, "
          "null, null, null)",
          "insert into catalog_ore (idcatalog) values (33)", "insert into posturi (legpost) values (40)",
          "insert into personal (legom) values (8)"}),
     nullptr,
     nullptr,
     "FIESC.xlsx",
     // The person without a name sorts first: an empty row and its totals row.
     {"C3: text \"Total\"", "G3: formula \"=SUM(G2:G2)\" = 0", "D14: text \"ȘTEFĂNESCU Dan Ioan\""},
     refill},
    // Hours typed as text, which SQLite would add up as 0 without a word.
    {"TextWhereHoursAreExpected",
     sql({"update catalog_ore set oreconv = 'multe' where idcatalog = 1",
          "update catalog_ore set oreconv = '2,5' where idcatalog = 20"}),
     "in its table catalog_ore, the row whose rowid is 1 holds \"multe\" in the column oreconv, where the "
     "reports need a number",
     "in its table catalog_ore, the row whose rowid is 1 holds \"multe\" in the column oreconv",
     "FIESC.xlsx",
     {},
     refill},
    {"NegativeHours",
     sql({"update catalog_ore set oreconv = -4 where idcatalog = 2"}),
     nullptr,
     nullptr,
     "FIESC.xlsx",
     {"G9: formula \"=SUM(G7:G8)\" = 1.5"},
     refill},
    {"HugeHours",
     sql({"update catalog_ore set oreconv = 1e300 where idcatalog = 3"}),
     nullptr,
     nullptr,
     "FIESC.xlsx",
     {"G9: formula \"=SUM(G7:G8)\" = 1e+300"},
     refill},
    {"HoursWhoseSumOverflows",
     sql({"update catalog_ore set oreconv = 1.5e308 where idcatalog in (1, 2)"}),
     nullptr,
     "The hours of Popescu Ion on position 101 (Prof.) are too large to be exported",
     "FIESC.xlsx",
     {},
     refill},
    {"NameOfAHundredThousandCharacters",
     sql({"update personal set nume = " + kLongName + " where legom = 1"}),
     nullptr,
     "cannot hold a text of 100008 characters from the database: a cell holds at most 32767",
     "FIESC.xlsx",
     {},
     refill},
    // A cell holds 32767 UTF-16 units, as Excel counts: each emoji takes two.
    {"NameAtTheCellLimitInUtf16Units",
     sql({"update personal set nume = 'Popescu ' || replace(hex(zeroblob(16379)), '00', '\U0001F600') || 'x' "
          "where legom = 1"}),
     nullptr,
     nullptr,
     "FIESC.xlsx",
     {"D7: text \"POPESCU \U0001F600\U0001F600", "G9: formula \"=SUM(G7:G8)\" = 9.5"},
     refill},
    {"NameOneUtf16UnitPastTheCellLimit",
     sql({"update personal set nume = 'Popescu ' || replace(hex(zeroblob(16379)), '00', '\U0001F600') || "
          "'xy' "
          "where legom = 1"}),
     nullptr,
     "Cell D7 cannot hold a text of 32768 characters from the database: a cell holds at most 32767 (the "
     "spreadsheet counts each emoji, and some other characters, as two).",
     "FIESC.xlsx",
     {},
     refill},
    // Names that look like formulas stay the texts they are, also those that
    // the built-in spreadsheet could not read as formulas.
    {"NamesLikeFormulas",
     sql({"update personal set nume = '=' where legom = 2",
          "update personal set nume = '=HYPERLINK(\"http://example.com\",\"x\")' where legom = 3",
          "update personal set nume = '=Pop Ion' where legom = 1"}),
     nullptr,
     nullptr,
     "FIESC.xlsx",
     {"D2: text \"=\"", "D3: text \"=\"", "D4: text \"=HYPERLINK(\\\"http://example.com\\\",\\\"x\\\")\"",
      "D6: text \"=POP Ion\"", "G8: formula \"=SUM(G6:G7)\" = 9.5"},
     refill},
    {"KeyStoredAsABlob",
     sql({"update posturi set legtit = x'01' where legpost = 20"}),
     "in its table posturi, the row whose rowid is 20 holds \"1 bytes of binary data\" in the column legtit",
     "in its table posturi, the row whose rowid is 20 holds", "FIESC.xlsx", {}, refill},
    {"NameWithANulCharacter",
     sql({"update personal set nume = 'Popescu' || char(0) || 'Ion X' where legom = 1"}),
     nullptr,
     "cannot hold the text \"POPESCU\\0ION X\" from the database: a cell holds no NUL characters",
     "FIESC.xlsx",
     {},
     refill},
    // The report's name holds markup and a link: shown as it is, over four lines.
    {"NameWithMarkupInTheReport",
     sql({"update personal set nume = '<a href=\"http://example.com\">Popescu</a> <b>Ion</b>' || char(0) "
          "where legom = 1"}),
     nullptr,
     "cannot hold the text \"<A href=\"http://example.com\">Popescu</a> <b>Ion</b>\\0\" from the database",
     "FIESC.xlsx",
     {},
     refill},
    {"NameWithControlCharacters",
     sql({"update personal set nume = 'Ctrl' || char(7) || char(27) || ' An' || char(9) || 'a' || char(10) "
          "|| 'x' where legom = 2"}),
     nullptr,
     nullptr,
     "FIESC.xlsx", // The file carries control characters as _xHHHH_, which Excel reads back
     // as the characters and this reader leaves as they are.
     {"D2: text \"CTRL_x0007__x001B_ An\\ta\\nx\" halign=left"},
     refill},
    // Paradox and dBASE tables instead of the database file.
    {"ParadoxTableCutShort",
     damagedTablesFolder(test::TablesKind::Paradox1250, "CATALOG_ORE.DB", [](QByteArray& b) { b.truncate(3000); }),
     "Tabele/CATALOG_ORE.DB: the file is cut short", "Tabele/CATALOG_ORE.DB: the file is cut short"},
    {"ParadoxTableWithAnotherHeader",
     damagedTablesFolder(test::TablesKind::Paradox852, "POSTURI.DB", [](QByteArray& b) { b.fill('x', 4096); }),
     "Tabele/POSTURI.DB: the file is not a Paradox table",
     "Tabele/POSTURI.DB: the file is not a Paradox table"},
    {"ParadoxRecordCountPastTheEndOfTheFile",
     damagedTablesFolder(test::TablesKind::Paradox1250, "PERSONAL.DB",
                  [](QByteArray& b) { addToRecordCount(b, 0x06); }),
     "Tabele/PERSONAL.DB: the header counts 506 records",
     "Tabele/PERSONAL.DB: the header counts 506 records"},
    {"ParadoxTableMissing",
     damagedTablesFolder(test::TablesKind::Paradox1250, "PERSONAL.DB", [](QByteArray& b) { b = "(gone)"; }),
     "no such table: personal (there is no PERSONAL.DB in the Paradox folder",
     "no such table: personal (there is no PERSONAL.DB in the Paradox folder"},
    {"DbaseTableCutShort",
     damagedTablesFolder(test::TablesKind::DBase1250, "Catalog_Ore.dbf",
                  [](QByteArray& b) { b.truncate(b.size() - 100); }),
     "Tabele/Catalog_Ore.dbf: the file is cut short", "Tabele/Catalog_Ore.dbf: the file is cut short"},
    {"DbaseRecordCountPastTheEndOfTheFile",
     damagedTablesFolder(test::TablesKind::DBase852, "Personal.dbf", [](QByteArray& b) { addToRecordCount(b, 4); }),
     "Tabele/Personal.dbf: the file is cut short: the header counts 506 records",
     "Tabele/Personal.dbf: the file is cut short: the header counts 506 records"},
    {"TablesFolderNamedByATableFile",
     [](WindowUnderTest& w) {
         test::writeTablesFolder(test::TablesKind::DBase1250, inFolder(w, "Ravelis.db"),
                                 inFolder(w, "Tabele"));
         pointAt(w, "dbase:Tabele/Personal.dbf");
     },
     "Personal.dbf: it is a file, not a folder", "Personal.dbf: it is a file, not a folder"},
    {"TablesOfBothKindsInOneFolder",
     [](WindowUnderTest& w) {
         test::writeTablesFolder(test::TablesKind::DBase1250, inFolder(w, "Ravelis.db"),
                                 inFolder(w, "Tabele"));
         test::writeTablesFolder(test::TablesKind::Paradox1250, inFolder(w, "Ravelis.db"),
                                 inFolder(w, "Tabele"));
         pointAt(w, "Tabele");
     },
     "holds both Paradox (CATALOG_ORE.DB) and dBASE (CATALOG_ORE.DBF) tables",
     "paradox:Tabele or dbase:Tabele"},
    // Two files of one table, their names differing only in letter case, with other rows each.
    {"TableTwiceInTwoLetterCases",
     [](WindowUnderTest& w) {
         test::writeTablesFolder(test::TablesKind::DBase1250, inFolder(w, "Ravelis.db"), inFolder(w, "Tabele"));
         ASSERT_TRUE(QFile::copy(inFolder(w, "Tabele/Posturi.dbf"), inFolder(w, "Tabele/CATALOG_ORE.DBF")));
         pointAt(w, "dbase:Tabele");
     },
     "two files of the table CATALOG_ORE whose names differ only in letter case, CATALOG_ORE.DBF and "
     "Catalog_Ore.dbf",
     "two files of the table CATALOG_ORE whose names differ only in letter case"},
    {"DbaseMemoFileMissing",
     damagedTablesFolder(test::TablesKind::DBase1250, "Catalog_Ore.dbt", [](QByteArray& b) { b = "(gone)"; }),
     "has texts in a memo file (.DBT) that is missing", "has texts in a memo file (.DBT) that is missing"},
    // The settings file.
    {"SettingsBinary",
     [](WindowUnderTest& w) { settings(w, pseudoRandomBytes(4096)); },
     nullptr,
     nullptr,
     "Negasit.xlsx",
     {"sheet \"Negasit\""}},
    {"SettingsHuge",
     [](WindowUnderTest& w) { settings(w, hugeSettings()); },
     nullptr,
     nullptr,
     "MARE.xlsx",
     {"sheet \"MARE\""}},
    // Past the size any settings file has, it is refused at once, by name,
    // where the refresh reads the connection and where the export reads the acronym.
    {"SettingsFarTooLarge",
     [](WindowUnderTest& w) {
         QByteArray contents = hugeSettings();
         contents.prepend(QByteArray(16 * 1024 * 1024 + 1 - contents.size(), ';'));
         settings(w, contents);
         w.form->database().resetAndWait();
     },
     "Ravelis.ini is too large to be a settings file: 16777217 bytes, where a settings file has at most 16 "
     "MB",
     "Ravelis.ini is too large to be a settings file: 16777217 bytes"},
    {"SettingsWithoutSections",
     [](WindowUnderTest& w) { settings(w, "Acronim=FIESC\r\nConexiune=missing.db\r\n"); },
     nullptr,
     nullptr,
     "Negasit.xlsx",
     {"sheet \"Negasit\""}},
    // Unreadable whoever runs the tests (root reads past permissions): a read
    // that fails, and a folder in the file's place. Windows reads defaults then.
    {"SettingsUnreadable",
     [](WindowUnderTest& w) {
         const QString path = QDir(w.scratch->workingDirectory()).filePath("Ravelis.ini");
         QFile::remove(path);
         ASSERT_TRUE(QFile::link("/proc/self/mem", path));
     },
     nullptr,
     nullptr,
     "Negasit.xlsx",
     {"sheet \"Negasit\""},
     [](WindowUnderTest& w) {
         QFile::remove(QDir(w.scratch->workingDirectory()).filePath("Ravelis.ini"));
         w.writeGoodSettings();
     }},
    {"SettingsIsAFolder",
     [](WindowUnderTest& w) {
         QDir dir(w.scratch->workingDirectory());
         dir.remove("Ravelis.ini");
         dir.mkdir("RAVELIS.INI");
     },
     nullptr,
     nullptr,
     "Negasit.xlsx",
     {"sheet \"Negasit\""},
     [](WindowUnderTest& w) {
         QDir(w.scratch->workingDirectory()).rmdir("RAVELIS.INI");
         w.writeGoodSettings();
     }},
    {"AcronymTooLong",
     [](WindowUnderTest& w) { settings(w, "[ANTET]\r\nAcronim=" + QByteArray(40, 'F') + "\r\n"); }, nullptr,
     "The acronym in Ravelis.ini ([ANTET] Acronim) cannot be the sheet's name"},
    {"AcronymWithForbiddenCharacters",
     [](WindowUnderTest& w) { settings(w, "[ANTET]\r\nAcronim=FI/ES*C\r\n"); }, nullptr,
     "The acronym in Ravelis.ini ([ANTET] Acronim) cannot be the sheet's name"},
    {"AcronymWithAControlCharacter",
     [](WindowUnderTest& w) {
         settings(w,
                  "[ANTET]\r\nAcronim=FI\x01"
                  "ESC\r\n");
     },
     nullptr, "The acronym in Ravelis.ini ([ANTET] Acronim) cannot be the sheet's name"},
    // The hand-over's folder.
    {"TemporaryFolderNotWritable",
     [](WindowUnderTest& w) {
         // Under a file: no one, root included, can make a folder there.
         writeFile(w, "plain-file", "x");
         TemporaryFolderSetting::pointAt(
             QDir(w.scratch->workingDirectory()).filePath("plain-file/tmp").toUtf8());
     },
     nullptr,
     "plain-file/tmp\": Not a directory",
     nullptr,
     {},
     [](WindowUnderTest&) { TemporaryFolderSetting::restore(); }},
    // Relative, or beginning with "-": the workbook still reaches the opener
    // by an absolute path, which no program takes for an option.
    temporaryFolderNamed("TemporaryFolderRelative", "plataora-relative-tmp"),
    temporaryFolderNamed("TemporaryFolderLikeAnOption", "-plataora-tmp"),
};

class BadInputMatrix : public ::testing::TestWithParam<BadInput> { };

TEST_P(BadInputMatrix, ClearMessageUsableWindowNothingChanged)
{
    const BadInput& c = GetParam();
    WindowUnderTest w(Engine::SQLite);
    // However the case ends, its folder can be removed afterwards.
    struct FolderWritableAgain {
        QString folder;
        ~FolderWritableAgain()
        {
            if (gFolderReadOnly)
                makeReadOnly(folder, false);
        }
    } writableAgain{w.scratch->workingDirectory()};
    w.expectWorking("before the damage");
    w.workbooks.forget();
    w.boxes.shown.clear();

    c.damage(w);
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure())
        return;
    const auto before = folderContents(w.scratch->workingDirectory());

    w.refresh();
    if (c.refreshSays) {
        ASSERT_EQ(w.boxes.shown.size(), 1) << w.boxes.shown.join('\n').toStdString();
        EXPECT_TRUE(w.boxes.shown[0].startsWith("error: ")) << w.boxes.shown[0].toStdString();
        EXPECT_TRUE(w.boxes.shown[0].contains(QString::fromUtf8(c.refreshSays)))
            << w.boxes.shown[0].toStdString();
    } else {
        EXPECT_TRUE(w.boxes.shown.isEmpty()) << w.boxes.shown.join('\n').toStdString();
        EXPECT_GT(w.form->Query2->recordCount(), 0);
    }
    const qsizetype afterRefresh = w.boxes.shown.size();

    w.exportSummary();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    if (c.exportSays) {
        ASSERT_EQ(w.boxes.shown.size(), afterRefresh + 1) << w.boxes.shown.join('\n').toStdString();
        const QString report = w.boxes.shown.back();
        EXPECT_TRUE(report.startsWith("plain: ")) << report.toStdString();
        // The first line says what is wrong; type, file and line follow.
        EXPECT_TRUE(report.section('\n', 0, 0).contains(QString::fromUtf8(c.exportSays)))
            << report.toStdString();
        EXPECT_TRUE(report.contains("\nType: ")) << report.toStdString();
        EXPECT_TRUE(w.workbooks.opened.empty());
    } else {
        EXPECT_EQ(w.boxes.shown.size(), afterRefresh) << w.boxes.shown.join('\n').toStdString();
        ASSERT_EQ(w.workbooks.opened.size(), 1u);
        EXPECT_EQ(w.workbooks.opened[0].filename().string(), c.fileName);
        EXPECT_TRUE(w.workbooks.opened[0].is_absolute()) << w.workbooks.opened[0];
        const std::string workbook = test::readBack(w.workbooks.opened[0]);
        // Each line as it begins; the formatting that follows it is checked elsewhere.
        for (const std::string& line : c.workbookShows)
            EXPECT_NE(("\n" + workbook).find("\n" + line), std::string::npos) << line << "\nin\n"
                                                                              << workbook.substr(0, 6000);
    }

    if (c.neverSays) {
        for (const QString& shown : w.boxes.shown)
            EXPECT_FALSE(shown.contains(QString::fromUtf8(c.neverSays))) << shown.toStdString();
    }

    // Nothing in the working folder changed: the database is only read.
    EXPECT_TRUE(before == folderContents(w.scratch->workingDirectory()));

    if (c.repair)
        c.repair(w);
    else
        w.writeGoodSettings();
    w.workbooks.forget();
    w.expectWorking("after the damage is mended");
}

INSTANTIATE_TEST_SUITE_P(SQLite, BadInputMatrix, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- PostgreSQL: no setting gives a session that can write --------------------

struct HostileAddress {
    const char* name;
    /// Appended to the scratch database's address.
    const char* tail;
    /// Refused before anything connects; otherwise connected read-only.
    bool refused;
    /// Prepares the surroundings (the environment, the server); null: nothing.
    Step arrange = nullptr;
};

void PrintTo(const HostileAddress& c, std::ostream* out) { *out << c.name; }

const char* const kServiceFile = "hostile_service.conf";

const HostileAddress kHostileAddresses[] = {
    {"Options", "?options=-c%20default_transaction_read_only%3Doff", true},
    {"OptionsEncodedKey", "?%6F%70tions=-c%20default_transaction_read_only%3Doff", true},
    {"OptionsInsideAValue", "?application_name=x%20options%3D-cdefault_transaction_read_only%3Doff", true},
    {"OptionsAfterAQuote", "?application_name=x'%20options='-c%20default_transaction_read_only=off", true},
    {"OptionsAfterABackslash",
     "?application_name=x%5C'%20options%3D'-c%20default_transaction_read_only%3Doff", true},
    {"OptionsAfterANewline", "?sslmode=prefer%0Aoptions=-cdefault_transaction_read_only%3Doff", true},
    {"OptionsInTheDatabaseName", "%20options%3D-cdefault_transaction_read_only%3Doff", true},
    {"ReadWriteTarget", "?target_session_attrs=read-write", true},
    {"PrimaryTarget", "?target_session_attrs=primary", false},
    // Settings from outside the address come before the program's own.
    {"OptionsFromTheEnvironment", "", false,
     [](WindowUnderTest&) { qputenv("PGOPTIONS", "-c default_transaction_read_only=off"); }},
    {"OptionsFromAServiceFile", "?service=hostile", false,
     [](WindowUnderTest& w) {
         writeFile(w, kServiceFile, "[hostile]\noptions=-c default_transaction_read_only=off\n");
         qputenv("PGSERVICEFILE", QDir(w.scratch->workingDirectory()).filePath(kServiceFile).toUtf8());
     }},
    {"DatabaseSettingOnTheServer", "", false,
     [](WindowUnderTest& w) {
         QSqlQuery name(w.scratch->writer());
         ASSERT_TRUE(name.exec("select current_database()") && name.next());
         w.scratch->exec(
             {"alter database \"" + name.value(0).toString() + "\" set default_transaction_read_only = off"});
     }},
};

class HostileAddresses : public ::testing::TestWithParam<HostileAddress> { };

TEST_P(HostileAddresses, NoAddressGivesASessionThatCanWrite)
{
    if (!test::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    const HostileAddress& c = GetParam();
    struct EnvironmentRestored {
        ~EnvironmentRestored()
        {
            qunsetenv("PGOPTIONS");
            qunsetenv("PGSERVICEFILE");
        }
    } restored;
    WindowUnderTest w(Engine::PostgreSQL);
    if (c.arrange)
        c.arrange(w);
    settings(w,
             "[ANTET]\r\nAcronim=FIESC\r\n[BAZA]\r\nConexiune=" + w.scratch->connectionSetting().toUtf8()
                 + c.tail + "\r\n");
    w.form->database().resetAndWait();

    w.refresh();
    if (c.refused) {
        ASSERT_EQ(w.boxes.shown.size(), 1) << w.boxes.shown.join('\n').toStdString();
        EXPECT_TRUE(w.boxes.shown[0].contains("Ravelis.ini ([BAZA] Conexiune) is not accepted"))
            << w.boxes.shown[0].toStdString();
        EXPECT_FALSE(w.boxes.shown[0].contains("read_only")) << w.boxes.shown[0].toStdString();
    } else {
        EXPECT_TRUE(w.boxes.shown.isEmpty()) << w.boxes.shown.join('\n').toStdString();
    }

    // Through the program's own connection, as any later query would use it:
    // a refused address opens none, an accepted one a session that writes nothing.
    for (const char* write : {"insert into personal (legom, nume) values (990, 'Intrus')",
                              "create table intrus (a integer)", "update personal set nume = 'Intrus'"}) {
        try {
            // As a command of the window sends it, with what Ravelis.ini names now.
            app::Command command(w.form->commandProgress(), w.form->database(),
                                 app::databaseSourceFor(QDir(w.scratch->workingDirectory())));
            command.runAndWait(db::Request{command.source(), QStringLiteral("Query"), QString::fromLatin1(write), {}});
            ADD_FAILURE() << "the program's connection wrote: " << write;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Database);
            if (c.refused) {
                EXPECT_NE(e.message().find("is not accepted"), std::string::npos) << e.message();
            }
        }
    }
    QSqlQuery check(w.scratch->writer());
    ASSERT_TRUE(check.exec("select count(*) from personal where nume = 'Intrus'") && check.next());
    EXPECT_EQ(check.value(0).toInt(), 0);
    EXPECT_FALSE(w.scratch->writer().tables().contains("intrus"));
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, HostileAddresses, ::testing::ValuesIn(kHostileAddresses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PostgreSQLLocks, AStatementWaitingForALockGivesUpInBoundedTime)
{
    if (!test::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    WindowUnderTest w(Engine::PostgreSQL);
    // A short wait: the ten seconds the program waits are the same setting.
    w.form->database().setLockWait(300);
    w.form->database().resetAndWait();
    w.scratch->exec({"begin", "lock table posturi in access exclusive mode"});
    w.refresh();
    ASSERT_EQ(w.boxes.shown.size(), 1) << w.boxes.shown.join('\n').toStdString();
    EXPECT_TRUE(w.boxes.shown[0].contains("lock timeout")) << w.boxes.shown[0].toStdString();
    w.scratch->exec({"commit"});
    w.boxes.shown.clear();
    w.expectWorking("once the lock is released");
}

TEST(PostgreSQLCancel, ALongStatementIsCancelledOnTheServerFromItsProgressWindow)
{
    if (!test::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    WindowUnderTest w(Engine::PostgreSQL);
    // The server works for minutes before the first row: the window thread
    // must not be the one waiting in the client library.
    w.scratch->exec(
        {"alter table posturi rename to posturi_old",
         "create view posturi as select p.* from posturi_old p cross join (select pg_sleep(300)) s"});
    Canceller::start();
    w.refresh();
    Canceller::stop();
    ASSERT_EQ(w.boxes.shown.size(), 1) << w.boxes.shown.join('\n').toStdString();
    EXPECT_TRUE(w.boxes.shown[0].contains("canceling statement due to user request"))
        << w.boxes.shown[0].toStdString();
    EXPECT_FALSE(w.boxes.shown[0].contains("has not stopped it")) << w.boxes.shown[0].toStdString();
    // Nothing of the statement is left running on the server.
    QSqlQuery left(w.scratch->writer());
    ASSERT_TRUE(left.exec("select count(*) from pg_stat_activity where datname = current_database() "
                          "and pid <> pg_backend_pid() and state = 'active'"));
    ASSERT_TRUE(left.next());
    EXPECT_EQ(left.value(0).toInt(), 0);

    w.scratch->exec({"drop view posturi", "alter table posturi_old rename to posturi"});
    w.boxes.shown.clear();
    w.expectWorking("after the cancelled statement");
}

/// A statement that runs for minutes is cancelled from its progress window
/// while the way to the server fails. The window is back within its promise
/// whatever the network does, and nothing of the program is left running on
/// the server once the way mends, or once the program has gone.
struct CancelFault {
    const char* name;
    FaultyRoute::Mode fromTheStart;
    FaultyRoute::Mode whenCancelClicked;
    /// The server stops the statement within the window's wait for it.
    bool stopsInTime;
    /// The window closes once it is back, the route still broken, and every
    /// connection of the program ends, as they do when it ends.
    bool windowCloses = false;
};

void PrintTo(const CancelFault& c, std::ostream* out) { *out << c.name; }

using RouteMode = FaultyRoute::Mode;

const CancelFault kCancelFaults[] = {
    // The window used to wait in the client library for the cancel request's
    // connection, for as long as that hung.
    {"AddressTakesNoNewConnections", RouteMode::Forward, RouteMode::TakeNoNewConnections, false},
    // Each request is lost: the last resort cancels the statement's backend by its process id.
    {"CancelRequestsLost", RouteMode::LoseCancelRequests, RouteMode::LoseCancelRequests, true},
    // The request reaches the session between the runner's last look at its
    // flag and the statement: the server has nothing to cancel yet.
    {"CancelReachesTheSessionBeforeItsStatement", RouteMode::CancelBeforeStatement,
     RouteMode::CancelBeforeStatement, true},
    // Nothing reaches the server, and the program goes.
    {"ProgramGoneWhileTheAddressTakesNoNewConnections", RouteMode::Forward, RouteMode::TakeNoNewConnections,
     false, true},
};

class PostgreSQLCancelFaults : public ::testing::TestWithParam<CancelFault> { };

TEST_P(PostgreSQLCancelFaults, TheWindowComesBackInTimeAndNothingIsLeftRunning)
{
    if (!test::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    const CancelFault& c = GetParam();
    FaultyRoute route(qEnvironmentVariableIntValue("PGPORT"));
    ASSERT_GT(route.port(), 0);
    WindowUnderTest w(Engine::PostgreSQL);
    const QString database = w.scratch->connectionSetting().section('/', -1);
    pointAt(w,
            QStringLiteral("postgresql://127.0.0.1:%1/%2?connect_timeout=2").arg(route.port()).arg(database));
    w.scratch->exec(
        {"alter table posturi rename to posturi_old",
         "create view posturi as select p.* from posturi_old p cross join (select pg_sleep(300)) s"});

    route.setMode(c.fromTheStart);
    Canceller::start([&] { route.setMode(c.whenCancelClicked); });
    QElapsedTimer clock;
    clock.start();
    w.refresh();
    const qint64 elapsedMs = clock.elapsed();
    Canceller::stop();
    // About a second before the progress window, its five seconds' wait after
    // the click, two for the report started beside it: not minutes.
    EXPECT_LT(elapsedMs, 30000);
    ASSERT_EQ(w.boxes.shown.size(), 1) << w.boxes.shown.join('\n').toStdString();
    EXPECT_TRUE(w.boxes.shown[0].contains("canceling statement due to user request"))
        << w.boxes.shown[0].toStdString();
    EXPECT_EQ(w.boxes.shown[0].contains("has not stopped it"), !c.stopsInTime)
        << w.boxes.shown[0].toStdString();
    if (c.fromTheStart == RouteMode::CancelBeforeStatement) {
        EXPECT_GT(route.statementsHeldBack(), 0);
    }

    if (c.windowCloses) {
        w.form.reset();
        route.cutAll();
    } else {
        route.setMode(RouteMode::Forward);
    }
    int running = -1;
    for (QElapsedTimer waited; running != 0 && (!waited.isValid() || waited.elapsed() < 30000);) {
        if (!waited.isValid())
            waited.start();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        QSqlQuery left(w.scratch->writer());
        ASSERT_TRUE(left.exec("select count(*) from pg_stat_activity where datname = current_database() "
                              "and pid <> pg_backend_pid() and state = 'active'"));
        ASSERT_TRUE(left.next());
        running = left.value(0).toInt();
    }
    EXPECT_EQ(running, 0) << "statements of the program still running on the server";
    if (running != 0) // so that the views can go
        w.scratch->exec({"select pg_terminate_backend(pid) from pg_stat_activity where datname = "
                         "current_database() and pid <> pg_backend_pid() and state = 'active'"});

    w.scratch->exec({"drop view posturi", "alter table posturi_old rename to posturi"});
    if (!c.windowCloses) {
        w.boxes.shown.clear();
        w.expectWorking("once the route mends");
    }
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, PostgreSQLCancelFaults, ::testing::ValuesIn(kCancelFaults),
                         [](const auto& info) { return std::string(info.param.name); });

/// The first report's query fails, while the second's, started beside it on a
/// connection of its own, would keep the engine busy for ever behind a
/// `personal` that never gives its first row: the second is stopped, its grid
/// keeps its rows, nothing of it is left running, and the window works again.
struct FirstReportFails {
    QStringList damage; // leaves `personal` an endless view over personal_old
    const char* firstSays;
    Step nothingLeftRunning;
    QStringList repair; // before the view goes
};

void secondReportStoppedWhenTheFirstFails(Engine engine, const FirstReportFails& c)
{
    WindowUnderTest w(engine);
    w.refresh();
    ASSERT_TRUE(w.boxes.shown.isEmpty()) << w.boxes.shown.join('\n').toStdString();
    const int summaryRows = w.form->Query2->rowCount();
    ASSERT_GT(summaryRows, 0);
    w.scratch->exec(QStringList{QStringLiteral("alter table personal rename to personal_old")} + c.damage);
    w.refresh();
    ASSERT_EQ(w.boxes.shown.size(), 1) << w.boxes.shown.join('\n').toStdString();
    EXPECT_TRUE(w.boxes.shown[0].contains(QString::fromUtf8(c.firstSays))) << w.boxes.shown[0].toStdString();
    EXPECT_EQ(w.form->Query2->rowCount(), summaryRows);
    c.nothingLeftRunning(w);

    w.scratch->exec(c.repair
                    + QStringList{"drop view personal", "alter table personal_old rename to personal"});
    w.boxes.shown.clear();
    w.expectWorking("after the failed refresh");
}

/// No statement of the program's is still active on the server.
void noStatementActiveOnTheServer(WindowUnderTest& w)
{
    QSqlQuery left(w.scratch->writer());
    ASSERT_TRUE(left.exec("select count(*) from pg_stat_activity where datname = current_database() "
                          "and pid <> pg_backend_pid() and state = 'active'"));
    ASSERT_TRUE(left.next());
    EXPECT_EQ(left.value(0).toInt(), 0);
}

/// No reader is left on the SQLite file: one still at work would hold the
/// file's shared lock, and the lock for writing could not be had.
void noReaderHoldsTheFile(WindowUnderTest& w)
{
    w.scratch->exec({QStringLiteral("begin exclusive"), QStringLiteral("rollback")});
}

TEST(PostgreSQLCancel, WhenTheFirstReportFailsTheSecondIsCancelledOnTheServerAndKeepsItsRows)
{
    if (!test::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    secondReportStoppedWhenTheFirstFails(
        Engine::PostgreSQL,
        {{"alter table catalog_ore rename column formatia to formatia_old",
          "create view personal as select p.* from personal_old p cross join (select pg_sleep(300)) s"},
         "formatia",
         noStatementActiveOnTheServer,
         {"alter table catalog_ore rename column formatia_old to formatia"}});
}

TEST(SQLiteRefresh, WhenTheFirstReportFailsTheSecondIsInterruptedAndKeepsItsRows)
{
    // The first report fails only after a count of its own, so that the
    // second is well under way by then; the second's count never ends, and
    // only its interruption lets go of the file.
    secondReportStoppedWhenTheFirstFails(
        Engine::SQLite,
        {{"create view personal as select p.* from personal_old p where (with recursive r(n) as "
          "(select 1 union all select n + 1 from r) select count(*) from r) >= 0",
          "alter table catalog_ore rename column formatia to formatia_old",
          "alter table catalog_ore rename to catalog_ore_old",
          "create view catalog_ore as select c.*, case when (with recursive r(n) as (select 1 union all "
          "select n + 1 from r where n < 300000) select count(*) from r) > 0 then json('late') end as "
          "formatia "
          "from catalog_ore_old c"},
         "malformed JSON",
         noReaderHoldsTheFile,
         {"drop view catalog_ore", "alter table catalog_ore_old rename to catalog_ore",
          "alter table catalog_ore rename column formatia_old to formatia"}});
}

TEST(HostileAddresses, ASessionThatCanWriteIsRefused)
{
    if (!test::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    // No address reaches this; a server or a pooler that ignores the
    // program's settings would.
    test::ScratchDatabase scratch(Engine::PostgreSQL);
    QSqlDatabase writable = scratch.writer();
    const db::ConnectionSettings settings =
        db::parseConnectionSetting(scratch.connectionSetting(), QDir(scratch.workingDirectory()));
    try {
        db::requireReadOnlySession(writable, settings);
        ADD_FAILURE() << "a session that can write was taken";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Database);
        EXPECT_NE(e.message().find("this program only reads"), std::string::npos) << e.message();
    }
}

} // namespace
