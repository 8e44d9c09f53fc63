#include "spreadsheet/dispatch_object.h"

#include "spreadsheet/invoke_failure.h"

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

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y && !(x < 0x80 && y < 0x80 && (x | 0x20) == (y | 0x20) && (x | 0x20) >= 'a' &&
                        (x | 0x20) <= 'z'))
            return false;
    }
    return true;
}

HResult fail(automation::ExcepInfo* info, HResult hr, std::string description)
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
    for (const Member& member : members()) {
        if (sameName(member.name, name)) {
            *id = member.id;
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
    const Member* member = nullptr;
    for (const Member& m : members())
        if (m.id == id)
            member = &m;
    if (!member)
        return status::memberNotFound;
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
            put(id, params.args[0]);
            return status::ok;
        }
        // A property may be read with the method flag and a method called with
        // the get flag: clients pass both, and the spreadsheet takes either.
        const bool asCall = (flags & automation::kDispatchMethod) && (member->access & Call);
        const bool asGet = (flags & (automation::kDispatchPropertyGet | automation::kDispatchMethod)) &&
                           (member->access & Get);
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
        Value value = asGet ? get(id, arguments) : call(id, arguments);
        if (result)
            *result = std::move(value);
        return status::ok;
    } catch (const InvokeFailure& failure) {
        return fail(excepInfo, failure.status, failure.description);
    } catch (const std::bad_alloc&) {
        return status::outOfMemory;
    }
}

DispatchObject::Value DispatchObject::get(DispId, const Arguments&)
{
    throw InvokeFailure{status::memberNotFound, {}};
}

void DispatchObject::put(DispId, const Value&) { throw InvokeFailure{status::memberNotFound, {}}; }

DispatchObject::Value DispatchObject::call(DispId, const Arguments&)
{
    throw InvokeFailure{status::memberNotFound, {}};
}

} // namespace plataora::spreadsheet
