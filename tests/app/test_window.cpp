// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window, offscreen, driven by clicking its real buttons.

#include "app/Unit1.h"
#include "app/message_boxes.h"
#include "tests/app/designed_captions.h"
#include "tests/app/recording_boxes.h"
#include "tests/support/scratch_database.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

using namespace plataora;
using plataora::test::Engine;
using plataora::test::ScratchDatabase;

namespace {

// Each test gets a fresh database with the reference rows and a shown window working in that
// database's folder. Tests change data through `scratch`, click the form's buttons, then compare
// the grids with the datasets behind them and look in `boxes` for what the user was told. The
// suite runs once for each engine, so an expectation that differs between engines has to ask
// GetParam().
class Window : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        PLATAORA_SKIP_UNLESS_POSTGRES_FOR(GetParam() == Engine::PostgreSQL);
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        test::insertReferenceFixture(*scratch);
        // The settings file is in place before the form is constructed on that folder. With SQLite
        // nothing is written, and the form gets just the working directory.
        if (GetParam() == Engine::PostgreSQL)
            scratch->writeSettings("[BAZA]\r\nConexiune=" + scratch->connectionSetting().toUtf8() + "\r\n");
        form = std::make_unique<TForm1>(QDir(scratch->workingDirectory()));
        form->show();
    }
    // The form goes first, so the window is gone before its database is removed. GoogleTest calls
    // TearDown even when SetUp was skipped; both pointers are then null and the resets do nothing.
    void TearDown() override
    {
        form.reset();
        scratch.reset();
    }

    // Gives -1 when the grid has no current cell, so comparing with 0 also proves that a row was
    // selected.
    static int currentRow(QTableView* grid) { return grid->currentIndex().row(); }

    // A plain member, so it exists before SetUp creates the form and is destroyed after TearDown
    // has released it.
    test::RecordingBoxes boxes;
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TForm1> form;
};

TEST_P(Window, StartsEmptyAndRefreshFillsBothGridsOnTheirFirstRow)
{
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(form->DBGrid2->model()->rowCount(), 0);
    // The second grid has no columns until its query has run, unlike the first, whose columns are
    // there from the start.
    EXPECT_EQ(form->DBGrid2->model()->columnCount(), 0);
    EXPECT_FALSE(form->Query1->isOpen());
    EXPECT_FALSE(form->Query2->isOpen());

    // Hours that binary floating point cannot hold exactly: SQLite sums
    // 1.1 + 2.2 to 3.3000000000000003 and 0.1 + 0.2 to 0.30000000000000004.
    scratch->exec({QStringLiteral("update catalog_ore set oreconv = 1.1 where idcatalog = 1"),
                   QStringLiteral("update catalog_ore set oreconv = 2.2 where idcatalog = 2"),
                   QStringLiteral("update catalog_ore set oreconv = 0.1 + 0.2 where idcatalog = 20")});

    form->BitBtn1->click();
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(form->DBGrid2->model()->rowCount(), 7);
    EXPECT_EQ(currentRow(form->DBGrid1), 0);
    EXPECT_EQ(currentRow(form->DBGrid2), 0);

    // Both grids show such values with 15 significant digits; the dataset
    // keeps them as read, for the export.
    EXPECT_EQ(form->DBGrid1->model()->index(0, 10).data().toString(), QStringLiteral("0.3"));
    QStringList popescuHours;
    // The largest of this person's stored values is the sum of 1.1 and 2.2, since the other row
    // holds 3.
    double kept = 0;
    const int oreconv = form->Query2->fieldIndex(QStringLiteral("oreconv"));
    // The same row number is used on the grid's model and on the dataset, so this relies on the
    // two having the same row order.
    for (int row = 0; row < form->DBGrid2->model()->rowCount(); ++row) {
        if (form->DBGrid2->model()->index(row, 3).data().toString() != QStringLiteral("Popescu Ion"))
            continue;
        popescuHours.append(form->DBGrid2->model()->index(row, 5).data().toString());
        kept = std::max(kept, form->Query2->valueAt(row, oreconv).toDouble());
    }
    // Sorted so that the order of the person's two rows does not matter.
    popescuHours.sort();
    EXPECT_EQ(popescuHours, QStringList({"3", "3.3"}));
    // Compared exactly, not within a tolerance. SQLite must hand over 3.3000000000000003 while
    // PostgreSQL gives 3.3, so a dataset that rounded to the displayed digits would fail the
    // SQLite run.
    EXPECT_EQ(kept, GetParam() == Engine::SQLite ? 1.1 + 2.2 : 3.3);

    QStringList titles;
    for (int c = 0; c < form->DBGrid2->model()->columnCount(); ++c)
        titles.append(form->DBGrid2->model()->headerData(c, Qt::Horizontal).toString());
    // This order also fixes the column numbers used above: 3 is `nume` and 5 is `oreconv`.
    EXPECT_EQ(titles, QStringList({"departament", "numarpost", "denpost", "nume", "functdid", "oreconv"}));
    // The record indicator sits on the current row.
    EXPECT_EQ(form->DBGrid2->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
    EXPECT_EQ(form->DBGrid2->model()->headerData(1, Qt::Vertical).toString(), QString());
}

TEST_P(Window, SecondRefreshReturnsToTheFirstRow)
{
    form->BitBtn1->click();
    // Row 4 exists because the reference rows give seven summary rows. Moving away from row 0
    // first is what makes the later check for row 0 meaningful.
    form->DBGrid2->setCurrentIndex(form->DBGrid2->model()->index(4, 1));
    EXPECT_EQ(form->Query2->currentRow(), 4); // the dataset follows the user
    form->BitBtn1->click();
    // The grid and the dataset each hold a current row, so both are checked after the refresh.
    EXPECT_EQ(currentRow(form->DBGrid2), 0);
    EXPECT_EQ(form->Query2->currentRow(), 0);
}

TEST_P(Window, RefreshFailureShowsTheErrorAndKeepsTheSummary)
{
    form->BitBtn1->click();
    // A full summary is the precondition: without it, the seven rows found after the failure would
    // prove nothing.
    ASSERT_EQ(form->DBGrid2->model()->rowCount(), 7);
    scratch->exec({QStringLiteral("drop table posturi")});
    if (GetParam() == Engine::SQLite)
        form->database().resetAndWait(); // let the read connection see the new schema now

    form->BitBtn1->click();
    // An assertion, because the next lines read the first entry and must not run on an empty list.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].startsWith("error: ")) << boxes.shown[0].toStdString();
    EXPECT_TRUE(boxes.shown[0].contains("posturi")) << boxes.shown[0].toStdString();
    // The two datasets end differently: the first is left closed, while the second stays open with
    // the rows of the earlier, successful refresh.
    EXPECT_FALSE(form->Query1->isOpen());
    EXPECT_TRUE(form->Query2->isOpen());
    EXPECT_EQ(form->DBGrid2->model()->rowCount(), 7);
    // Still usable: the close button works.
    form->BitBtn3->click();
    // Closing hides the window but does not destroy it; the fixture still owns the form and
    // releases it in TearDown.
    EXPECT_FALSE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, Window, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return std::string(test::engineName(info.param)); });

// What the user needs of the window's layout, from the live window: every
// control shown whole inside it, none covering part of another, each the one
// under the pointer at its middle (where the scripts that drive the real
// program click), each heading above its grid, and the design's captions.
TEST(WindowLayout, EveryControlIsInsideTheWindowUncoveredAndCaptionedAsDesigned)
{
    // No refresh is clicked here, so the folder needs no database. The form is shown before
    // measuring, because the check below skips children that are not visible.
    TForm1 form(QDir::temp());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Form1"));

    QList<QWidget*> controls;
    // Direct children only, so the viewports, headers and scroll bars inside the grids are not
    // taken for controls of the form.
    for (QWidget* child : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisible())
            controls.append(child);
    QStringList names;
    for (const QWidget* control : controls)
        names.append(control->objectName());
    names.sort();
    // The list is exact: a control added to the form, or one hidden at start, fails here until the
    // list is changed.
    EXPECT_EQ(names, QStringList({"BitBtn1", "BitBtn2", "BitBtn3", "DBGrid1", "DBGrid2", "Label1", "Label2",
                                  "Label3", "Label4"}));

    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        // A child's geometry is in its parent's coordinates, so it can be compared with the form's
        // own rectangle directly.
        const QRect place = control->geometry();
        EXPECT_FALSE(place.isEmpty());
        EXPECT_TRUE(form.rect().contains(place)) << "outside the window's " << form.width() << "x"
                                                 << form.height();
        // childAt returns the deepest widget at the point. In a grid that is a part such as its
        // viewport, so a descendant of the control counts as a hit too.
        const QWidget* hit = form.childAt(place.center());
        EXPECT_TRUE(hit == control || control->isAncestorOf(hit))
            << (hit ? hit->objectName().toStdString() : "nothing");
        for (const QWidget* other : controls)
            if (other != control) {
                EXPECT_FALSE(place.intersects(other->geometry())) << other->objectName().toStdString();
            }
    }
    for (auto [heading, grid] : {std::pair{form.Label1, form.DBGrid1}, {form.Label2, form.DBGrid2}}) {
        SCOPED_TRACE(heading->objectName().toStdString());
        // Being higher up is not enough: the two horizontal checks that follow require the
        // heading's span to overlap the grid's, so a heading off to one side fails.
        EXPECT_LE(heading->geometry().bottom(), grid->geometry().top());
        EXPECT_LT(heading->geometry().left(), grid->geometry().right());
        EXPECT_GT(heading->geometry().right(), grid->geometry().left());
    }

    test::expectDesignedCaptions(form);
    EXPECT_FALSE(form.BitBtn3->icon().isNull());
    EXPECT_EQ(form.Label3->palette().color(QPalette::WindowText), QColor(Qt::red));

    // The first grid's columns are set up front, titles shown before any refresh.
    const QHeaderView* header = form.DBGrid1->horizontalHeader();
    // An assertion, because the loop below reads twelve widths and twelve columns.
    ASSERT_EQ(form.DBGrid1->model()->columnCount(), 12);
    // The second column is expected to keep the header's default width, which is read from the
    // live header because it can vary with the style.
    const int widths[] = {55, header->defaultSectionSize(), 20, 60, 50, 200, 50, 50, 50, 50, 50, 50};
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(form.DBGrid1->columnWidth(c), widths[c]) << c;
        const auto title = form.DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        const auto align = form.DBGrid1->model()
                               ->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole)
                               .value<Qt::Alignment>();
        // An equality between two conditions, so it works both ways: `materia` must not be
        // centred, and each other column must be.
        EXPECT_EQ(bool(align & Qt::AlignHCenter), title != QLatin1String("materia")) << c;
    }
    // Tab order: grid, refresh, grid, export, close.
    const QList<QWidget*> ours = {form.DBGrid1, form.BitBtn1, form.DBGrid2, form.BitBtn2, form.BitBtn3};
    QList<QWidget*> order;
    QWidget* w = form.DBGrid1;
    // Qt's focus chain is a ring that also passes through widgets the user cannot tab to. The walk
    // keeps the five of interest in the order met and ends on returning to the first grid.
    do {
        if (ours.contains(w) && !order.contains(w))
            order.append(w);
        w = w->nextInFocusChain();
    } while (w != form.DBGrid1);
    EXPECT_EQ(order, ours);
}

TEST(MessageBoxRules, TitleAndFullStop)
{
    // The title is the file name up to its first dot, with the first character kept as it is and
    // the rest in lower case: `Plata.Ora.v2` gives `Plata`, and `aBC` gives `abc`.
    const std::pair<const char*, const char*> titles[] = {
        {"/usr/bin/plataora", "plataora"},
        {"/opt/tools/PLATAORA.EXE", "Plataora"},
        {"/opt/tools/Plata.Ora.v2", "Plata"},
        {"/x/aBC", "abc"},
        {"/x/Ș", "Ș"},
    };
    for (const auto& [path, title] : titles)
        EXPECT_EQ(app::applicationTitleFor(QString::fromUtf8(path)), QString::fromUtf8(title)) << path;

    const std::pair<const char*, const char*> texts[] = {
        {"Table not found", "Table not found."},
        {"Done.", "Done."},
        {"Line 12", "Line 12."},
        {"(closed)", "(closed)"},
        {"Why?", "Why?."}, // '?' sorts after the full stop
        {"Stop!", "Stop!"},
        {"Ștefănescu ș", "Ștefănescu ș."},
        {"", ""},
    };
    for (const auto& [message, shown] : texts)
        EXPECT_EQ(app::errorBoxText(QString::fromUtf8(message)), QString::fromUtf8(shown)) << message;
}

TEST(MessageBoxRules, TheRealBoxesShowTheirTextAsItStands)
{
    struct Case {
        bool error;
        QString text;
        QString shows; // what the box reads on the screen
    };
    // The quoted link would lose its tags if the box read the text as rich text, and the line
    // breaks would collapse.
    const QString report =
        QStringLiteral("Cell D7 cannot hold the text \"<a href=\"http://example.com\">Pop</a>\"\n"
                       "Type: Error\nFile: export/export_run.cpp\nLine: 12");
    const Case cases[] = {
        {true, QStringLiteral("no such table: posturi"), QStringLiteral("no such table: posturi.")},
        // Names of folders and people, and the engines' words, are never markup.
        {true, QStringLiteral("<b>bold x/missing.db: the file does not exist"),
         QStringLiteral("<b>bold x/missing.db: the file does not exist.")},
        {true, QStringLiteral("a &lt; b/missing.db"), QStringLiteral("a &lt; b/missing.db.")},
        {false, QStringLiteral("a &lt; b"), QStringLiteral("a &lt; b")},
        // The failure report keeps its four lines.
        {false, report, report},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QMessageBox* seen = nullptr;
        QString shows, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        // Queued before the box opens, because the call that shows it blocks in its own event
        // loop; the timer fires inside that loop.
        QTimer::singleShot(0, [&] {
            seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // With no message box open, `seen` stays null and the assertion after the call reports
            // it.
            if (!seen)
                return;
            // Everything is copied out while the box is still open, since it may no longer exist
            // once the call has returned.
            shows = test::shownText(*seen);
            title = seen->windowTitle();
            icon = seen->icon();
            buttons = seen->standardButtons();
            // Ends the modal loop; without it the test would wait for a user.
            seen->accept();
        });
        if (c.error)
            app::messageBoxes().showError(c.text);
        else
            app::messageBoxes().showPlain(c.text);
        // Compared with null but not dereferenced, as the box may already be destroyed.
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(shows, c.shows);
        EXPECT_EQ(title, app::applicationTitle());
        EXPECT_EQ(icon, c.error ? QMessageBox::Critical : QMessageBox::NoIcon);
        EXPECT_EQ(buttons, QMessageBox::Ok);
    }
}

} // namespace
