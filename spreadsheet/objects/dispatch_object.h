// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "automation/automation_types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace plataora::spreadsheet {

class Application;

/// Base of the built-in application's automation objects: looks members up
/// by name without regard to case, checks the kind of call and the argument
/// count, and turns failures into statuses.
class DispatchObject : public automation::RefCounted<automation::Dispatch> {
public:
    using Value = automation::Value;
    using DispId = automation::DispId;
    using Arguments = std::vector<Value>; // positional, left to right

    automation::HResult getIDsOfNames(std::string_view name, automation::Lcid locale, DispId* id) final;
    automation::HResult invoke(DispId id, automation::Lcid locale, std::uint16_t flags,
                               automation::DispParams& params, Value* result,
                               automation::ExcepInfo* excepInfo) final;

    /// The application this object belongs to; it stays alive while the object does.
    const std::shared_ptr<Application>& application() const { return application_; }

    /// How many of these objects exist in the process now.
    static std::size_t liveCount() { return live_.load(); }

protected:
    enum Access : unsigned { Get = 1, Put = 2, Call = 4 };
    /// What invoke checks before it makes a call; a member's id is its place in the table, from 1.
    struct MemberForm {
        std::string_view name;
        unsigned access;
        std::size_t minArguments; // for a put, besides the value
        std::size_t maxArguments;
    };

    explicit DispatchObject(std::shared_ptr<Application> application);
    ~DispatchObject() override;

    virtual std::size_t memberCount() const = 0;
    virtual MemberForm memberForm(std::size_t index) const = 0;
    virtual Value get(std::size_t index, const Arguments& arguments) = 0;
    virtual void put(std::size_t index, const Value& value) = 0;
    virtual Value call(std::size_t index, const Arguments& arguments) = 0;

    /// A new object of type T handed out as a counted reference in a value.
    template <class T, class... A>
    static Value newObject(A&&... arguments)
    {
        automation::Ref<T> object = automation::Ref<T>::adopt(new T(std::forward<A>(arguments)...));
        return Value::dispatch(object.get());
    }

private:
    std::shared_ptr<Application> application_;
    static std::atomic<std::size_t> live_;
};

/// An automation object whose members are the rows of one table: each row
/// names a member, says whether it is a property or a method, and carries the
/// functions that answer it, in the manner of pywin32's server policy. `Self`
/// gives the table as `rows()`.
template <class Self>
class MemberTable : public DispatchObject {
protected:
    using Getter = Value (Self::*)(const Arguments&);
    using Setter = void (Self::*)(const Value&);
    enum class Kind { property, method };
    struct Row {
        std::string_view name;
        Kind kind;
        Getter get = nullptr; // a property's value, or what a method does
        Setter put = nullptr; // none for a read-only property
        std::size_t minArguments = 0;
        std::size_t maxArguments = 0;
    };

    using DispatchObject::DispatchObject;

private:
    Self& self() { return static_cast<Self&>(*this); }
    const Self& self() const { return static_cast<const Self&>(*this); }

    std::size_t memberCount() const final { return self().rows().size(); }
    MemberForm memberForm(std::size_t index) const final
    {
        const Row& row = self().rows()[index];
        const unsigned access = row.kind == Kind::method ? Call : (Get | (row.put ? Put : 0u));
        return {row.name, access, row.minArguments, row.maxArguments};
    }
    Value get(std::size_t index, const Arguments& arguments) final
    {
        return (self().*self().rows()[index].get)(arguments);
    }
    void put(std::size_t index, const Value& value) final { (self().*self().rows()[index].put)(value); }
    Value call(std::size_t index, const Arguments& arguments) final
    {
        return (self().*self().rows()[index].get)(arguments);
    }
};

} // namespace plataora::spreadsheet
