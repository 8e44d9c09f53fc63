// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/language.h"

namespace plataora::test {

/// Speaks a language for one test, English again afterwards.
class Speaking {
public:
    explicit Speaking(app::Language language) { app::useLanguage(language); }
    ~Speaking() { app::useLanguage(app::Language::English); }
    Speaking(const Speaking&) = delete;
    Speaking& operator=(const Speaking&) = delete;
};

} // namespace plataora::test
