// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Wraps an automation object and writes down every call made through it, and
// through every object it hands out, as one line of text per call.

#include "automation/automation_types.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plataora::test {

using namespace plataora::automation;

class RecordingDispatch : public RefCounted<Dispatch> {
public:
    using Log = std::vector<std::string>;

    /// A member every recorded object refuses, as the spreadsheet refuses a call
    /// it cannot make: DISP_E_EXCEPTION. Empty: none.
    static inline std::string refused;

    /// `origin` names the object where it is passed back as an argument: the call that gave it.
    RecordingDispatch(Ref<Dispatch> inner, std::string label, std::shared_ptr<Log> log,
                      std::string origin = {})
        : inner_(std::move(inner)), label_(std::move(label)), log_(std::move(log)), origin_(std::move(origin))
    { }

    HResult getIDsOfNames(std::string_view name, Lcid locale, DispId* id) override
    {
        if (locale != kCallLocale)
            log_->push_back("BAD locale in lookup of " + std::string(name));
        const HResult hr = inner_->getIDsOfNames(name, locale, id);
        if (succeeded(hr))
            names_[*id] = std::string(name);
        return hr;
    }

    HResult invoke(DispId id, Lcid locale, std::uint16_t flags, DispParams& params, Value* result,
                   ExcepInfo* info) override
    {
        const std::string name = names_.count(id) ? names_[id] : "?";
        std::string line = label_ + ".";
        if (locale != kCallLocale)
            line += "BAD-locale ";
        if (flags == kDispatchPropertyPut) {
            const bool shaped = params.args.size() == 1 && params.namedArgs.size() == 1
                && params.namedArgs[0] == kDispIdPropertyPut;
            line += std::string(shaped ? "" : "BAD-shape ") + "put " + name + " = "
                + (params.args.empty() ? "?" : params.args[0].describe());
        } else if (flags == kDispatchPropertyGet) {
            line += "get " + name;
            if (!params.namedArgs.empty())
                line += " BAD-named";
            if (params.positionalCount() == 1)
                line += "(" + params.positional(0).describe() + ")";
            else if (params.positionalCount() > 1)
                line += "(BAD-count)";
        } else if (flags == kDispatchMethod) {
            line += "method " + name;
            if (!params.namedArgs.empty())
                line += " BAD-named";
            for (std::size_t i = 0; i < params.positionalCount(); ++i)
                line += (i == 0 ? "(" : ", ") + describe(params.positional(i))
                    + (i + 1 == params.positionalCount() ? ")" : "");
        } else {
            line += "BAD-flags " + name;
        }
        log_->push_back(line);
        if (!refused.empty() && name == refused)
            return status::exception;
        // An object handed out comes back as itself, as COM gives a server its
        // own object back.
        for (Value& argument : params.args)
            if (argument.type() == VarType::Dispatch)
                if (const auto* ours = dynamic_cast<const RecordingDispatch*>(argument.asDispatch()))
                    argument = Value::dispatch(ours->inner_.get());
        const HResult hr = inner_->invoke(id, locale, flags, params, result, info);
        if (succeeded(hr) && result && result->type() == VarType::Dispatch) {
            std::string origin = name;
            if (flags == kDispatchPropertyGet && params.positionalCount() == 1)
                origin += "(" + params.positional(0).describe() + ")";
            auto* wrapped = new RecordingDispatch(Ref<Dispatch>::share(result->asDispatch()), name, log_,
                                                  std::move(origin));
            *result = Value::dispatch(wrapped);
            wrapped->release();
        }
        return hr;
    }

private:
    static std::string describe(const Value& argument)
    {
        if (argument.type() == VarType::Dispatch)
            if (const auto* ours = dynamic_cast<const RecordingDispatch*>(argument.asDispatch()))
                return ours->origin_;
        return argument.describe();
    }

    Ref<Dispatch> inner_;
    std::string label_;
    std::shared_ptr<Log> log_;
    std::string origin_;
    std::map<DispId, std::string> names_;
};

} // namespace plataora::test
