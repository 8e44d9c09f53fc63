// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "excel_session.h"

#include <stdexcept>

namespace plataora::spreadsheet::test {

// Registers the built-in application, creates it by name, and reaches its objects through free
// helpers that look members up by name. A session must exist before the helpers have anything to
// work on, and app_ is the object the rest is reached from. Automation results come back as Value
// and turn into AutomationObject where a member is an object. model() and dumpOf() go the other
// way, from a dispatch object to the C++ model behind it.
ExcelSession::ExcelSession()
{
    registerBuiltInApplication();
    app_ = automation::createObject("Excel.Application");
}

Application& ExcelSession::model() const
{
    // Comes back null when the dispatch object is not one of the built-in application's, which is
    // raised as a logic_error.
    auto application = builtInApplicationOf(app_.value().asDispatch());
    if (!application)
        throw std::logic_error("not an object of the built-in application");
    // The reference borrows from the object app_ holds, so use it only while the session lives.
    return *application;
}

AutomationObject ExcelSession::addWorkbookSheet()
{
    const AutomationObject books = get(app_, "Workbooks");
    const AutomationObject book = call(books, "Add");
    // Sheets counts from 1, so this is the first sheet.
    return get(book, "Sheets", Value::i4(1));
}

Value get(const AutomationObject& target, std::string_view name)
{
    return automation::getProperty(target, name);
}

Value get(const AutomationObject& target, std::string_view name, const Value& argument)
{
    return automation::getProperty(target, name, argument);
}

void put(const AutomationObject& target, std::string_view name, const Value& value)
{
    automation::setProperty(target, name, value);
}

Value call(const AutomationObject& target, std::string_view name)
{
    auto object = target.target();
    automation::DispId id = 0;
    // invoke takes an id, so the name is resolved first; an unknown name throws here, before
    // anything runs.
    HResult hr = object->getIDsOfNames(name, automation::kCallLocale, &id);
    if (automation::failed(hr))
        throw automation::statusError(hr);
    automation::DispParams params;
    Value result;
    automation::ExcepInfo info;
    hr = object->invoke(id, automation::kCallLocale, automation::kDispatchMethod, params, &result,
                        &info);
    // The description the callee left in info goes into the error; the lookup above has none to
    // pass.
    if (automation::failed(hr))
        throw automation::statusError(hr, info.description);
    return result;
}

std::string dumpOf(const AutomationObject& worksheet)
{
    // Null for a dispatch object that is not a built-in worksheet, such as a range or a workbook.
    const auto sheet = builtInSheetOf(worksheet.value().asDispatch());
    if (!sheet)
        throw std::logic_error("not a worksheet of the built-in application");
    return dumpSheet(*sheet);
}

} // namespace plataora::spreadsheet::test
