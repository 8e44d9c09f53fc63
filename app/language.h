// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/message.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace plataora::app {

/// The languages the program speaks. English is the one its sentences are
/// written in; the others come from translations built into the program.
enum class Language { English, Romanian };

/// The language a name stands for: "en", "ro", also with a region ("ro_RO",
/// "ro-RO", "en_US.UTF-8"); none for a language the program does not speak.
std::optional<Language> languageNamed(const QString& name);
/// The code of a language: "en", "ro".
QString languageCode(Language language);

/// The language of the user's system: the first of LANGUAGE's entries, then of
/// the system's interface languages (the user's display language on Windows;
/// LC_ALL, LC_MESSAGES and LANG elsewhere) that the program speaks; English
/// where none is.
Language systemLanguage();
/// The same choice over a given list of preferences, most wanted first.
Language firstSpokenLanguage(const QStringList& preferences);

/// Speaks this language from now on: the program's sentences, and the texts of
/// Qt's own that its windows show (the buttons of its boxes and of the progress
/// window). Works before the application object exists; its translators are
/// installed into it once it does (installTranslators).
void useLanguage(Language language);
/// Installs the chosen language's translators into the application, for the
/// texts Qt translates itself. Call once the application object exists.
void installTranslators();

/// The message in the current language: a sentence is looked up and its
/// arguments, translated in turn, are put in its places; text that passes
/// through stays as it is.
QString translated(const Message& message);
/// A sentence of the program's, translated, with its arguments in place.
template <class... Args>
QString translated(Sentence sentence, Args&&... args)
{
    return translated(Message(sentence, std::forward<Args>(args)...));
}

/// A Qt text as a message argument.
inline Message argument(const QString& text) { return Message(text.toStdString()); }

} // namespace plataora::app
