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

    RecordingDispatch(Ref<Dispatch> inner, std::string label, std::shared_ptr<Log> log)
        : inner_(std::move(inner)), label_(std::move(label)), log_(std::move(log))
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
            if (!params.args.empty())
                line += "(BAD-args)";
        } else {
            line += "BAD-flags " + name;
        }
        log_->push_back(line);
        const HResult hr = inner_->invoke(id, locale, flags, params, result, info);
        if (succeeded(hr) && result && result->type() == VarType::Dispatch) {
            auto* wrapped = new RecordingDispatch(Ref<Dispatch>::share(result->asDispatch()), name, log_);
            *result = Value::dispatch(wrapped);
            wrapped->release();
        }
        return hr;
    }

private:
    Ref<Dispatch> inner_;
    std::string label_;
    std::shared_ptr<Log> log_;
    std::map<DispId, std::string> names_;
};

} // namespace plataora::test
