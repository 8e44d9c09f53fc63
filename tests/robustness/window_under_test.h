// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The main window on a scratch database, with its message boxes recorded and
// the handed-over workbooks recorded, so that a test can click and look.

#include "app/Unit1.h"
#include "tests/app/recording_boxes.h"
#include "tests/support/files_and_programs.h"
#include "tests/support/handed_over_workbooks.h"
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
    }

    void writeGoodSettings() const
    {
        QByteArray settings = "[ANTET]\r\nAcronim=FIESC\r\n";
        if (scratch->engine() == Engine::PostgreSQL)
            settings += "[BAZA]\r\nConexiune=" + scratch->connectionSetting().toUtf8() + "\r\n";
        scratch->writeSettings(settings);
    }

    void refresh() { form->BitBtn1->click(); }
    void exportSummary() { form->BitBtn2->click(); }

    /// Refresh then export on an undamaged state: no box, one workbook.
    void expectWorking(const char* when)
    {
        SCOPED_TRACE(when);
        const qsizetype boxesBefore = boxes.shown.size();
        const std::size_t openedBefore = workbooks.opened.size();
        refresh();
        exportSummary();
        EXPECT_EQ(boxes.shown.size(), boxesBefore) << boxes.shown.join('\n').toStdString();
        EXPECT_EQ(workbooks.opened.size(), openedBefore + 1);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    HandedOverWorkbooks workbooks;
    RecordingBoxes boxes;
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TForm1> form;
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
