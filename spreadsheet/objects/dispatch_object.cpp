// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/objects/dispatch_object.h"

#include "common/error.h"
#include "common/text_case.h"

#include <new>

namespace plataora::spreadsheet {

namespace status = automation::status;
using automation::HResult;

std::atomic<std::size_t> DispatchObject::live_{0};

namespace {

constexpr const char* kSource = "Built-in spreadsheet";
// What the spreadsheet puts in EXCEPINFO when a call raises its own error
// ("Application-defined or object-defined error").
constexpr HResult kApplicationError = static_cast<HResult>(0x800A03EC);

/// The status a failed call answers with: an automation error's own; the
/// hand-over's, for the workbook it could not save or open; for any other
/// refusal, the spreadsheet's own error.
HResult statusOf(const Error& failure)
{
    switch (failure.kind()) {
    case ErrorKind::Automation: return failure.automationStatus();
    case ErrorKind::WorkbookNotSaved: return status::workbookNotSaved;
    case ErrorKind::WorkbookNotOpened: return status::workbookNotOpened;
    default: return status::exception;
    }
}

HResult fail(automation::ExcepInfo* info, HResult hr, Message description)
{
    if (info) {
        info->scode = hr == status::exception ? kApplicationError : hr;
        info->source = kSource;
        info->description = std::move(description);
    }
    return hr;
}

} // namespace

DispatchObject::DispatchObject(std::shared_ptr<Application> application)
    : application_(std::move(application))
{
    ++live_;
}

DispatchObject::~DispatchObject() { --live_; }

HResult DispatchObject::getIDsOfNames(std::string_view name, automation::Lcid, DispId* id)
{
    if (!id)
        return status::pointer;
    for (std::size_t i = 0, count = memberCount(); i < count; ++i) {
        if (equalsIgnoringAsciiCase(memberForm(i).name, name)) {
            *id = static_cast<DispId>(i + 1);
            return status::ok;
        }
    }
    *id = automation::kDispIdUnknown;
    return status::unknownName;
}

HResult DispatchObject::invoke(DispId id, automation::Lcid, std::uint16_t flags,
                               automation::DispParams& params, Value* result,
                               automation::ExcepInfo* excepInfo)
{
    if (id < 1 || static_cast<std::size_t>(id) > memberCount())
        return status::memberNotFound;
    const std::size_t index = static_cast<std::size_t>(id) - 1;
    const MemberForm form = memberForm(index);
    const MemberForm* member = &form;
    if (params.namedArgs.size() > params.args.size())
        return status::invalidArg;

    try {
        constexpr std::uint16_t putFlags = automation::kDispatchPropertyPut | 8; // and PROPERTYPUTREF
        if (flags & putFlags) {
            if (!(member->access & Put))
                return status::memberNotFound;
            if (params.args.empty())
                return status::badParamCount;
            if (params.namedArgs.size() != 1 || params.namedArgs[0] != automation::kDispIdPropertyPut)
                return status::paramNotFound;
            if (params.positionalCount() != 0)
                return status::badParamCount;
            put(index, params.args[0]);
            return status::ok;
        }
        // A property may be read with the method flag and a method called with
        // the get flag: clients pass both, and the spreadsheet takes either.
        const bool asCall = (flags & automation::kDispatchMethod) && (member->access & Call);
        const bool asGet = (flags & (automation::kDispatchPropertyGet | automation::kDispatchMethod))
            && (member->access & Get);
        const bool callViaGet = (flags & automation::kDispatchPropertyGet) && (member->access & Call);
        if (!asCall && !asGet && !callViaGet)
            return status::memberNotFound;
        if (!params.namedArgs.empty())
            return status::noNamedArgs;
        const std::size_t count = params.args.size();
        if (count < member->minArguments || count > member->maxArguments)
            return status::badParamCount;
        Arguments arguments;
        arguments.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            arguments.push_back(params.positional(i));
        Value value = asGet ? get(index, arguments) : call(index, arguments);
        if (result)
            *result = std::move(value);
        return status::ok;
    } catch (const Error& failure) {
        return fail(excepInfo, statusOf(failure), failure.text());
    } catch (const std::bad_alloc&) {
        return status::outOfMemory;
    }
}

} // namespace plataora::spreadsheet
