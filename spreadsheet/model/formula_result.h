// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace plataora::spreadsheet {

/// What a cell holds once computed, as a formula sees it.
struct FormulaResult {
    enum class Kind { Empty, Number, Text, Boolean, Error };
    Kind kind = Kind::Empty;
    double number = 0;
    std::string text; // the text, or the error's name ("#DIV/0!")

    static FormulaResult ofNumber(double v) { return {Kind::Number, v, {}}; }
    static FormulaResult ofText(std::string t) { return {Kind::Text, 0, std::move(t)}; }
    static FormulaResult ofBoolean(bool b) { return {Kind::Boolean, b ? 1.0 : 0.0, {}}; }
    static FormulaResult ofError(std::string name) { return {Kind::Error, 0, std::move(name)}; }
};

} // namespace plataora::spreadsheet
