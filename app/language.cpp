// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

namespace plataora::app {

namespace {

// Most wanted first: the program's own, then the Qt texts it translates
// itself, then Qt's own translation where the system has one.
std::vector<std::unique_ptr<QTranslator>> translators;
bool installed = false;

QString lookUp(const char* context, const char* source)
{
    for (const auto& translator : translators) {
        const QString found = translator->translate(context, source);
        if (!found.isNull())
            return found;
    }
    return QString::fromUtf8(source);
}

void uninstall()
{
    if (installed && QCoreApplication::instance())
        for (const auto& translator : translators)
            QCoreApplication::removeTranslator(translator.get());
    installed = false;
}

} // namespace

std::optional<Language> languageNamed(const QString& name)
{
    // "ro_RO.UTF-8@euro" → "ro"; "ro-RO" → "ro".
    const QString language =
        name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0).section(QLatin1Char('_'), 0, 0)
            .section(QLatin1Char('-'), 0, 0).toLower();
    if (language == QLatin1String("en"))
        return Language::English;
    if (language == QLatin1String("ro"))
        return Language::Romanian;
    return std::nullopt;
}

QString languageCode(Language language)
{
    return language == Language::Romanian ? QStringLiteral("ro") : QStringLiteral("en");
}

Language firstSpokenLanguage(const QStringList& preferences)
{
    for (const QString& preference : preferences)
        if (const auto language = languageNamed(preference))
            return *language;
    return Language::English;
}

Language systemLanguage()
{
    // LANGUAGE names the user's choice on every system, also over Windows'
    // display language.
    QStringList preferences =
        qEnvironmentVariable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    preferences += QLocale::system().uiLanguages();
    return firstSpokenLanguage(preferences);
}

void useLanguage(Language language)
{
    uninstall();
    translators.clear();
    if (language == Language::English)
        return;
    const QString code = languageCode(language);
    auto load = [](const QString& name, const QString& folder) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(name, folder))
            translators.push_back(std::move(translator));
    };
    load(QStringLiteral("plataora_") + code, QStringLiteral(":/i18n"));
    // Qt's texts in our windows: our own translation first, as not every Qt
    // ships one for every language; Qt's own, where there is one, for the rest.
    load(QStringLiteral("plataora_qtbase_") + code, QStringLiteral(":/i18n"));
    // (Beside a Windows program, Qt's translations folder is the one beside it.)
    load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    installTranslators();
}

void installTranslators()
{
    if (installed || !QCoreApplication::instance())
        return;
    // The application asks the last installed first.
    for (auto it = translators.rbegin(); it != translators.rend(); ++it)
        QCoreApplication::installTranslator(it->get());
    installed = true;
}

QString translated(const Message& message)
{
    if (!message.isSentence())
        return QString::fromStdString(message.plain());
    const Sentence& sentence = message.sentence();
    const QString text = sentence.context && !translators.empty()
        ? lookUp(sentence.context, sentence.source)
        : QString::fromUtf8(sentence.source);
    const auto& arguments = message.arguments();
    if (arguments.empty())
        return text;
    QString out;
    out.reserve(text.size());
    const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<std::size_t>(text.size()));
    for (const SentencePiece& piece : sentencePieces(view, arguments.size())) {
        if (piece.argument < 0)
            out += QStringView(text).mid(static_cast<qsizetype>(piece.from),
                                         static_cast<qsizetype>(piece.to - piece.from));
        else
            out += translated(arguments[static_cast<std::size_t>(piece.argument)]);
    }
    return out;
}

} // namespace plataora::app
