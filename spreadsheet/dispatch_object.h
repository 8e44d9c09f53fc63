#pragma once

#include "export/automation_types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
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

    automation::HResult getIDsOfNames(std::string_view name, automation::Lcid locale,
                                      DispId* id) final;
    automation::HResult invoke(DispId id, automation::Lcid locale, std::uint16_t flags,
                               automation::DispParams& params, Value* result,
                               automation::ExcepInfo* excepInfo) final;

    /// The application this object belongs to; it stays alive while the object does.
    const std::shared_ptr<Application>& application() const { return application_; }

    /// How many of these objects exist in the process now.
    static std::size_t liveCount() { return live_.load(); }

protected:
    enum Access : unsigned { Get = 1, Put = 2, Call = 4 };
    struct Member {
        std::string_view name;
        DispId id;
        unsigned access;
        std::size_t minArguments = 0; // for a put, besides the value
        std::size_t maxArguments = 0;
    };

    explicit DispatchObject(std::shared_ptr<Application> application);
    ~DispatchObject() override;

    virtual std::span<const Member> members() const = 0;
    virtual Value get(DispId id, const Arguments& arguments);
    virtual void put(DispId id, const Value& value);
    virtual Value call(DispId id, const Arguments& arguments);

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

} // namespace plataora::spreadsheet
