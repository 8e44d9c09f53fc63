// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Late-bound calls into a spreadsheet application: the names are looked up anew
// on every call, as the export has always done it, so any object that answers
// to the member names works, the real application or the built-in one.

#include "automation/automation_types.h"
#include "common/error.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plataora::automation {

/// A failed automation status as the system's error (ErrorKind::Automation,
/// the status its automationStatus()). Where it has no description of its
/// own, its message is the status's text.
Error statusError(HResult status, Message description = {}, SourceLocation where = SourceLocation::current());

/// The message for a status: the system's text for it, else the layer's own
/// table of the usual automation statuses, else "OLE error %.8X".
std::string statusMessage(HResult status);
/// The same message, where it is one of the program's own (the built-in
/// spreadsheet's statuses) as a translatable sentence.
Message statusText(HResult status);

/// A text as the system gives it, cleaned as the report wants it: trailing
/// blanks, control characters and full stops removed; over 255 characters is none.
std::string cleanSystemText(std::string_view text);

/// Holds one automation value; assigning releases what it held.
class AutomationObject {
public:
    AutomationObject() = default;
    AutomationObject(Value value) : value_(std::move(value)) { }
    AutomationObject& operator=(Value value)
    {
        value_ = std::move(value);
        return *this;
    }

    const Value& value() const { return value_; }
    bool isEmpty() const { return value_.isEmpty(); }
    void clear() { value_.clear(); }

    /// The object to call: a dispatch reference as it is, an unknown reference
    /// asked for its dispatch interface; anything else fails with a status.
    Ref<Dispatch> target() const;

private:
    Value value_;
};

/// Makes a new object for a ProgID; never attaches to a running instance.
using ObjectFactory = std::function<Ref<Dispatch>()>;

/// Classes answered inside this process, consulted where the system's own
/// object registry has no class for the ProgID (everywhere but Windows).
void registerClass(std::string progId, ObjectFactory factory);
void unregisterClass(std::string_view progId);
/// Makes createObject answer the ProgIDs registered in this process before
/// asking the system's registry: for a run that must reach the class it
/// registered (the built-in spreadsheet, which can save to a file the user
/// names) even where Windows has one of its own under that name.
void preferRegisteredClasses(bool prefer);

/// Prepares the calling thread for automation calls: on Windows it enters COM
/// (OLE's single-threaded apartment); elsewhere it does nothing. Once, at program start.
HResult initializeForThisThread();

/// A new instance of the class named by progId.
Value createObject(std::string_view progId);

Value getProperty(const AutomationObject& target, std::string_view name);
Value getProperty(const AutomationObject& target, std::string_view name, const Value& argument);
void setProperty(const AutomationObject& target, std::string_view name, const Value& value);
void callMethod(const AutomationObject& target, std::string_view name);
/// A method with positional arguments, left to right, and its result.
Value callMethod(const AutomationObject& target, std::string_view name, const std::vector<Value>& arguments);

namespace platform {
/// The system's text for a status, or empty where it has none.
std::string systemStatusText(HResult status);
/// A new object from the system's own registry; status::invalidClassString
/// where the ProgID is unknown to it. Off Windows the system has no registry.
HResult createSystemObject(std::string_view progId, Ref<Dispatch>* object);
} // namespace platform

} // namespace plataora::automation
