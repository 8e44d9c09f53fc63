// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "automation/automation.h"

#include "common/text_case.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>

namespace plataora::automation {

namespace {

// Texts of the usual statuses, as Windows words them, for systems that have
// none of their own (Wine, and every system that is not Windows).
struct StatusText {
    HResult status;
    const char* text;
};

constexpr StatusText kStatusTexts[] = {
    {status::notImplemented, "Not implemented"},
    {status::noInterface, "No such interface supported"},
    {status::pointer, "Invalid pointer"},
    {status::fail, "Unspecified error"},
    {status::unexpected, "Catastrophic failure"},
    {status::outOfMemory, "Not enough memory resources are available to complete this operation."},
    {status::invalidArg, "The parameter is incorrect."},
    {status::accessDenied, "Access is denied."},
    {status::unknownInterface, "Unknown interface."},
    {status::memberNotFound, "Member not found."},
    {status::paramNotFound, "Parameter not found."},
    {status::typeMismatch, "Type mismatch."},
    {status::unknownName, "Unknown name."},
    {status::noNamedArgs, "No named arguments."},
    {status::badVarType, "Bad variable type."},
    {status::exception, "Exception occurred."},
    {status::overflow, "Out of present range."},
    {status::badIndex, "Invalid index."},
    {status::badParamCount, "Invalid number of parameters."},
    {status::paramNotOptional, "Parameter not optional."},
    {status::classNotRegistered, "Class not registered"},
    {status::invalidClassString, "Invalid class string"},
    {status::notInitialized, "CoInitialize has not been called."},
    {status::serverExecFailure, "Server execution failed"},
    {status::rpcServerUnavailable, "The RPC server is unavailable."},
    {status::rpcCallFailed, "The remote procedure call failed."},
    {status::rpcDisconnected, "The object invoked has disconnected from its clients."},
    {status::rpcCallRejected, "Call was rejected by callee."},
    {status::rpcServerCallRetryLater, "The message filter indicated that the application is busy."},
};

std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, ObjectFactory, std::less<>>& registry()
{
    static std::map<std::string, ObjectFactory, std::less<>> classes;
    return classes;
}

[[noreturn]] void raise(HResult hr, Message description = {},
                        SourceLocation where = SourceLocation::current())
{
    throw statusError(hr, std::move(description), where);
}

DispId lookUp(Dispatch& object, std::string_view name)
{
    DispId id = kDispIdUnknown;
    const HResult hr = object.getIDsOfNames(name, kCallLocale, &id);
    if (failed(hr))
        raise(hr);
    return id;
}

void invokeChecked(Dispatch& object, DispId id, std::uint16_t flags, DispParams& params, Value* result)
{
    ExcepInfo info;
    const HResult hr = object.invoke(id, kCallLocale, flags, params, result, &info);
    if (failed(hr)) {
        // A spreadsheet's own wording of a failure is not shown, with one
        // exception: the built-in application's hand-over names the file or
        // folder concerned, which the user needs to find the work.
        raise(hr, status::isBuiltInSpreadsheetStatus(hr) ? std::move(info.description) : Message());
    }
}

} // namespace

Error statusError(HResult status, Message description, SourceLocation where)
{
    return Error::automation(status, description.empty() ? statusText(status) : std::move(description),
                             where);
}

std::string cleanSystemText(std::string_view text)
{
    if (text.size() > 255)
        return {};
    std::size_t end = text.size();
    while (end > 0) {
        const unsigned char c = static_cast<unsigned char>(text[end - 1]);
        if (c <= ' ' || c == '.' || c == 0x7F)
            --end;
        else
            break;
    }
    return std::string(text.substr(0, end));
}

std::string statusMessage(HResult status) { return statusText(status).english(); }

Message statusText(HResult status)
{
    std::string text = cleanSystemText(platform::systemStatusText(status));
    if (!text.empty())
        return text;
    // The built-in spreadsheet's own statuses, which no system has a text for
    // (said without a full stop, as the system's texts are).
    if (status == status::workbookNotOpened)
        return Message(translatable("Automation", "The workbook was saved, but no program could open it"));
    if (status == status::workbookNotSaved)
        return Message(translatable("Automation", "The workbook could not be saved"));
    for (const StatusText& known : kStatusTexts)
        if (known.status == status)
            return cleanSystemText(known.text);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "OLE error %.8X", static_cast<unsigned>(status));
    return std::string(buffer);
}

Ref<Dispatch> AutomationObject::target() const
{
    switch (value_.type()) {
    case VarType::Dispatch: return Ref<Dispatch>::share(value_.asDispatch());
    case VarType::Unknown: {
        void* out = nullptr;
        const HResult hr = value_.asUnknown()->queryInterface(InterfaceId::Dispatch, &out);
        if (failed(hr))
            raise(hr);
        return Ref<Dispatch>::adopt(static_cast<Dispatch*>(out));
    }
    case VarType::Empty:
    case VarType::Null:
        // No object to convert to: the conversion of an empty value to an
        // object reference fails as VariantChangeType would.
        raise(status::typeMismatch);
    default: raise(status::typeMismatch);
    }
}

void registerClass(std::string progId, ObjectFactory factory)
{
    std::lock_guard lock(registryMutex());
    registry()[asciiLower(progId)] = std::move(factory);
}

void unregisterClass(std::string_view progId)
{
    std::lock_guard lock(registryMutex());
    registry().erase(asciiLower(progId));
}

namespace {
std::atomic<bool> registeredFirst{false};
} // namespace

void preferRegisteredClasses(bool prefer) { registeredFirst = prefer; }

Value createObject(std::string_view progId)
{
    ObjectFactory factory;
    {
        std::lock_guard lock(registryMutex());
        auto it = registry().find(asciiLower(progId));
        if (it != registry().end())
            factory = it->second;
    }
    Ref<Dispatch> object;
    HResult hr = status::classNotRegistered;
    const bool ownFirst = registeredFirst && factory;
    if (!ownFirst)
        hr = platform::createSystemObject(progId, &object);
    if (ownFirst || hr == status::invalidClassString || hr == status::classNotRegistered) {
        if (factory) {
            object = factory();
            hr = object ? status::ok : status::fail;
        }
    }
    if (failed(hr))
        raise(hr);
    return Value::dispatch(object.get());
}

Value getProperty(const AutomationObject& target, std::string_view name)
{
    Ref<Dispatch> object = target.target();
    const DispId id = lookUp(*object, name);
    DispParams params;
    Value result;
    invokeChecked(*object, id, kDispatchPropertyGet, params, &result);
    return result;
}

Value getProperty(const AutomationObject& target, std::string_view name, const Value& argument)
{
    Ref<Dispatch> object = target.target();
    const DispId id = lookUp(*object, name);
    DispParams params;
    params.args.push_back(argument);
    Value result;
    invokeChecked(*object, id, kDispatchPropertyGet, params, &result);
    return result;
}

void setProperty(const AutomationObject& target, std::string_view name, const Value& value)
{
    Ref<Dispatch> object = target.target();
    const DispId id = lookUp(*object, name);
    DispParams params;
    params.args.push_back(value);
    params.namedArgs.push_back(kDispIdPropertyPut);
    invokeChecked(*object, id, kDispatchPropertyPut, params, nullptr);
}

void callMethod(const AutomationObject& target, std::string_view name)
{
    Ref<Dispatch> object = target.target();
    const DispId id = lookUp(*object, name);
    DispParams params;
    Value ignored;
    invokeChecked(*object, id, kDispatchMethod, params, &ignored);
}

Value callMethod(const AutomationObject& target, std::string_view name, const std::vector<Value>& arguments)
{
    Ref<Dispatch> object = target.target();
    const DispId id = lookUp(*object, name);
    DispParams params;
    // IDispatch takes them right to left.
    params.args.assign(arguments.rbegin(), arguments.rend());
    Value result;
    invokeChecked(*object, id, kDispatchMethod, params, &result);
    return result;
}

} // namespace plataora::automation
