// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The language the program speaks: chosen from the system or the command
// line, its sentences and Qt's own texts in it, and the texts the design
// fixes the same in every language.

#include "app/Unit1.h"
#include "app/command_line.h"
#include "app/language.h"
#include "app/progress_window.h"
#include "tests/app/designed_captions.h"
#include "tests/app/recording_boxes.h"
#include "tests/app/speaking.h"

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace plataora;
using app::Language;
using test::Speaking;

namespace {

TEST(Language, TheFirstLanguageSpokenOfThePreferencesIsTaken)
{
    struct Case {
        QStringList preferences;
        Language expected;
    };
    const Case cases[] = {
        {{"ro_RO.UTF-8"}, Language::Romanian},
        {{"ro-RO"}, Language::Romanian},
        {{"ro"}, Language::Romanian},
        {{"RO_ro"}, Language::Romanian},
        // A language the program does not speak is passed over.
        {{"de_DE", "ro_RO"}, Language::Romanian},
        {{"en_US", "ro"}, Language::English},
        {{"hu-HU", "fr"}, Language::English},
        {{"C"}, Language::English},
        {{}, Language::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preferences.join(':').toStdString());
        EXPECT_EQ(app::firstSpokenLanguage(c.preferences), c.expected);
    }
}

TEST(Language, LanguageVariableChoosesBeforeTheSystem)
{
    const QByteArray saved = qgetenv("LANGUAGE");
    for (const auto& [value, expected] :
         {std::pair{"ro", Language::Romanian}, {"en:ro", Language::English}, {"de:ro_RO", Language::Romanian}}) {
        qputenv("LANGUAGE", value);
        EXPECT_EQ(app::systemLanguage(), expected) << value;
    }
    if (saved.isNull())
        qunsetenv("LANGUAGE");
    else
        qputenv("LANGUAGE", saved);
}

TEST(Language, SentencesAndQtsOwnTextsSpeakTheChosenLanguage)
{
    const QString folder = QStringLiteral("/srv/planificare ședințe");
    const Message unknownOption(translatable("CommandLine", "unknown option '%1'"), "-x");
    const Message missingFolder(translatable("CommandLine", "There is no folder %1"), folder.toStdString());
    // The progress window's Cancel button, which Qt writes itself.
    const auto cancelText = [] {
        QWidget owner;
        app::ProgressWindow progress(&owner);
        progress.show([] { });
        const auto* dialog = owner.findChild<QProgressDialog*>();
        const auto* button = dialog ? dialog->findChild<QPushButton*>() : nullptr;
        return button ? button->text() : QStringLiteral("(no button)");
    };
    {
        Speaking romanian(Language::Romanian);
        EXPECT_EQ(app::refusalText("plataora", unknownOption),
                  "plataora: opțiune necunoscută „-x”\nÎncercați „plataora --help” pentru mai multe informații.\n");
        EXPECT_EQ(app::translated(missingFolder), "Nu există folderul " + folder);
        EXPECT_TRUE(app::usageText("plataora").startsWith("Utilizare: plataora [FOLDER]\n"));
        EXPECT_EQ(cancelText(), "Anulare");
    }
    // English, and any language the program does not speak, stay in English.
    for (Language language : {Language::English, app::firstSpokenLanguage({"de_DE"})}) {
        Speaking speaking(language);
        EXPECT_EQ(app::refusalText("plataora", unknownOption),
                  "plataora: unknown option '-x'\nTry 'plataora --help' for more information.\n");
        EXPECT_EQ(app::translated(missingFolder), "There is no folder " + folder);
        EXPECT_TRUE(app::usageText("plataora").startsWith("Usage: plataora [FOLDER]\n"));
        EXPECT_EQ(cancelText(), "Cancel");
    }
}

// The window's captions are the design's, and a refresh in a folder without a
// database says so in the user's language, the folder's name in place.
TEST(Language, DesignedCaptionsStayAndTheMissingDatabaseIsToldInTheLanguage)
{
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("Date ședințe"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString english =
        QStringLiteral("error: There is no teaching-load database in %1: neither Ravelis.db nor Ravelis.ini is "
                       "there. Put the database there as Ravelis.db, or a Ravelis.ini whose section [BAZA] names "
                       "the database in its Conexiune key.")
            .arg(folder);
    const QString romanian =
        QStringLiteral("error: În %1 nu există o bază de date a încărcării didactice: nu se află acolo nici "
                       "Ravelis.db, nici Ravelis.ini. Puneți acolo baza de date ca Ravelis.db sau un Ravelis.ini "
                       "a cărui secțiune [BAZA] numește baza de date în cheia Conexiune.")
            .arg(folder);
    for (const auto& [language, says] : {std::pair{Language::Romanian, romanian}, {Language::English, english}}) {
        SCOPED_TRACE(app::languageCode(language).toStdString());
        Speaking speaking(language);
        test::RecordingBoxes boxes;
        TForm1 form{QDir(folder)};
        EXPECT_EQ(form.windowTitle(), "Form1");
        test::expectDesignedCaptions(form);
        form.BitBtn1->click();
        EXPECT_EQ(boxes.shown, QStringList{says});
    }
}

} // namespace
