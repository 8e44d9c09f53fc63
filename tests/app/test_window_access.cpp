// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window, offscreen, as a screen reader sees it (Qt's accessibility
// interfaces, which the AT-SPI bridge and UI Automation serve), and used with
// the keyboard alone: key events sent where the focus is.

#include "app/Unit1.h"
#include "tests/app/designed_captions.h"
#include "tests/app/recording_boxes.h"
#include "tests/app/speaking.h"
#include "tests/support/handed_over_workbooks.h"
#include "tests/support/scratch_database.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace plataora;
using plataora::test::Engine;
using plataora::test::ScratchDatabase;

namespace {

QString accessible(QObject* object, QAccessible::Text text)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(text) : QStringLiteral("<no accessible interface>");
}

TEST(WindowAccess, GridsAreNamedAndLabelledByTheirHeadingsAndEveryControlIsDescribed)
{
    const ScratchDatabase scratch(Engine::SQLite);
    TForm1 form(QDir(scratch.workingDirectory()));
    form.show();

    // The names are the headings' design texts, as they stand; the captions stay.
    EXPECT_EQ(accessible(form.DBGrid1, QAccessible::Name), test::designedCaption("Label1"));
    EXPECT_EQ(accessible(form.DBGrid2, QAccessible::Name), test::designedCaption("Label2"));
    EXPECT_EQ(form.Label1->text(), test::designedCaption("Label1"));
    EXPECT_EQ(form.Label2->text(), test::designedCaption("Label2"));
    EXPECT_EQ(accessible(form.BitBtn1, QAccessible::Name), test::designedCaption("BitBtn1"));
    EXPECT_EQ(accessible(form.BitBtn2, QAccessible::Name), test::designedCaption("BitBtn2"));
    EXPECT_EQ(accessible(form.BitBtn3, QAccessible::Name), QStringLiteral("Close"));
    EXPECT_EQ(accessible(&form, QAccessible::Name), form.windowTitle());
    ASSERT_NE(QAccessible::queryAccessibleInterface(&form), nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&form)->role(), QAccessible::Window);

    // Each heading is its grid's label, for a reader that follows the relation.
    for (auto [grid, heading] : {std::pair{form.DBGrid1, form.Label1}, {form.DBGrid2, form.Label2}}) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(heading);
        ASSERT_NE(face, nullptr);
        QList<QObject*> labelled;
        for (const auto& [other, relation] : face->relations(QAccessible::Labelled))
            labelled.append(other->object());
        EXPECT_EQ(labelled, QList<QObject*>{grid}) << heading->objectName().toStdString();
    }

    QStringList english;
    for (QObject* described : std::initializer_list<QObject*>{&form, form.DBGrid1, form.DBGrid2, form.BitBtn1,
                                                              form.BitBtn2, form.BitBtn3}) {
        english.append(accessible(described, QAccessible::Description));
        EXPECT_FALSE(english.back().isEmpty()) << described->objectName().toStdString();
    }
    EXPECT_EQ(english.removeDuplicates(), 0) << english.join('\n').toStdString();

    // In Romanian, each description in the translation's words.
    const test::Speaking romanian(app::Language::Romanian);
    TForm1 romanianForm(QDir(scratch.workingDirectory()));
    for (QObject* described : std::initializer_list<QObject*>{&romanianForm, romanianForm.DBGrid1,
                                                              romanianForm.DBGrid2, romanianForm.BitBtn1,
                                                              romanianForm.BitBtn2, romanianForm.BitBtn3}) {
        const QString text = accessible(described, QAccessible::Description);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(english.contains(text)) << text.toStdString();
    }
    EXPECT_EQ(accessible(romanianForm.DBGrid1, QAccessible::Name), test::designedCaption("Label1"));
}

TEST(WindowAccess, AReaderMeetsEachHeadingBeforeItsGridAndTheButtonsInTabOrder)
{
    const ScratchDatabase scratch(Engine::SQLite);
    TForm1 form(QDir(scratch.workingDirectory()));
    form.show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    ASSERT_NE(window, nullptr);
    QList<QObject*> order;
    for (int i = 0; i < window->childCount(); ++i)
        order.append(window->child(i)->object());
    const QList<QObject*> expected = {form.Label1, form.Label3,  form.Label4,  form.DBGrid1, form.BitBtn1,
                                      form.Label2, form.DBGrid2, form.BitBtn2, form.BitBtn3};
    EXPECT_EQ(order, expected);
}

class KeyboardOnly : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::insertReferenceFixture(scratch);
        form = std::make_unique<TForm1>(QDir(scratch.workingDirectory()));
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override { form.reset(); }

    // A key pressed and let go where the keyboard's focus is; shortcuts are
    // tried first, as for a key from the window system.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing has the keyboard's focus";
        QTest::keyClick(target, key, modifiers);
    }
    static QWidget* focused() { return QApplication::focusWidget(); }

    test::HandedOverWorkbooks workbooks;
    test::RecordingBoxes boxes;
    ScratchDatabase scratch{Engine::SQLite};
    std::unique_ptr<TForm1> form;
};

TEST_F(KeyboardOnly, TabReachesEveryControlInDesignedOrderAndWrapsAround)
{
    ASSERT_EQ(focused(), form->DBGrid1);
    const QList<QWidget*> forward = {form->BitBtn1, form->DBGrid2, form->BitBtn2, form->BitBtn3, form->DBGrid1};
    for (QWidget* next : forward) {
        press(Qt::Key_Tab);
        EXPECT_EQ(focused(), next) << (focused() ? focused()->objectName().toStdString() : "none");
    }
    const QList<QWidget*> backward = {form->BitBtn3, form->BitBtn2, form->DBGrid2, form->BitBtn1, form->DBGrid1};
    for (QWidget* previous : backward) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), previous) << (focused() ? focused()->objectName().toStdString() : "none");
    }
}

TEST_F(KeyboardOnly, RefreshMoveThroughBothGridsExportAndClose)
{
    // Refresh with Enter on its button.
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), form->BitBtn1);
    press(Qt::Key_Return);
    ASSERT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    ASSERT_EQ(form->DBGrid1->model()->rowCount(), 1);
    ASSERT_GE(form->DBGrid2->model()->rowCount(), 4);

    // The first grid: the arrows move its current cell.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), form->DBGrid1);
    const int column = form->DBGrid1->currentIndex().column();
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(form->DBGrid1->currentIndex().column(), column + 2);
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 0);

    // The second grid: down the rows, the dataset's current record following;
    // Ctrl+End to the last record, Ctrl+Home back to the first.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), form->DBGrid2);
    EXPECT_EQ(form->DBGrid2->currentIndex().row(), 0);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(form->DBGrid2->currentIndex().row(), 2);
    EXPECT_EQ(form->Query2->currentRow(), 2);
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form->DBGrid2->currentIndex().row(), form->DBGrid2->model()->rowCount() - 1);
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(form->DBGrid2->currentIndex().row(), 0);
    EXPECT_EQ(form->Query2->currentRow(), 0);

    // Export with the space bar on its button: one workbook handed over.
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), form->BitBtn2);
    press(Qt::Key_Space);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    ASSERT_EQ(workbooks.opened.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(workbooks.opened[0]));

    // Close with Enter on its button.
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), form->BitBtn3);
    ASSERT_TRUE(form->isVisible());
    press(Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
}

} // namespace
