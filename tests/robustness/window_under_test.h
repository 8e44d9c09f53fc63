// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The main window on a scratch database, with its message boxes recorded and
// the hand-over's opener replaced, so that a test can click and look.

#include "app/Unit1.h"
#include "spreadsheet/objects/builtin_application.h"
#include "tests/app/recording_boxes.h"
#include "tests/support/files_and_programs.h"
#include "tests/support/scratch_database.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace plataora::test {

class WindowUnderTest {
public:
    explicit WindowUnderTest(Engine engine)
    {
        spreadsheet::registerBuiltInApplication();
        spreadsheet::setWorkbookOpener([this](const std::filesystem::path& file) { opened.push_back(file); });
        scratch = std::make_unique<ScratchDatabase>(engine);
        insertReferenceFixture(*scratch);
        writeGoodSettings();
        form = std::make_unique<TForm1>(QDir(scratch->workingDirectory()));
        form->show();
    }
    ~WindowUnderTest()
    {
        form.reset();
        scratch.reset();
        spreadsheet::setWorkbookOpener({});
        forgetWorkbooks();
    }

    void writeGoodSettings() const
    {
        QByteArray settings = "[ANTET]\r\nAcronim=FIESC\r\n";
        if (scratch->engine() == Engine::PostgreSQL)
            settings += "[BAZA]\r\nConexiune=" + scratch->connectionSetting().toUtf8() + "\r\n";
        scratch->writeSettings(settings);
    }

    /// Removes the handed-over workbooks and their folders.
    void forgetWorkbooks()
    {
        for (const auto& file : opened)
            std::filesystem::remove_all(file.parent_path());
        opened.clear();
    }

    void refresh() { form->BitBtn1->click(); }
    void exportSummary() { form->BitBtn2->click(); }

    /// Refresh then export on an undamaged state: no box, one workbook.
    void expectWorking(const char* when)
    {
        SCOPED_TRACE(when);
        const qsizetype boxesBefore = boxes.shown.size();
        const std::size_t openedBefore = opened.size();
        refresh();
        exportSummary();
        EXPECT_EQ(boxes.shown.size(), boxesBefore) << boxes.shown.join('\n').toStdString();
        EXPECT_EQ(opened.size(), openedBefore + 1);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    RecordingBoxes boxes;
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TForm1> form;
    std::vector<std::filesystem::path> opened;
};

/// The bytes of a file, or "(none)" where there is none.
inline QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(none)");
    return file.readAll();
}

} // namespace plataora::test
