// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "automation/automation_types.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace plataora::automation {

const char* varTypeName(VarType type)
{
    switch (type) {
    case VarType::Empty: return "VT_EMPTY";
    case VarType::Null: return "VT_NULL";
    case VarType::I4: return "VT_I4";
    case VarType::R4: return "VT_R4";
    case VarType::R8: return "VT_R8";
    case VarType::BStr: return "VT_BSTR";
    case VarType::Dispatch: return "VT_DISPATCH";
    case VarType::Bool: return "VT_BOOL";
    case VarType::Unknown: return "VT_UNKNOWN";
    case VarType::UI4: return "VT_UI4";
    case VarType::Array: return "VT_ARRAY|VT_VARIANT";
    }
    return "VT_?";
}

Value::Value(const Value& other)
    : type_(other.type_), integer_(other.integer_), real_(other.real_), text_(other.text_),
      object_(other.object_), array_(other.array_)
{
    addRefObject();
}

Value::Value(Value&& other) noexcept
    : type_(std::exchange(other.type_, VarType::Empty)), integer_(other.integer_), real_(other.real_),
      text_(std::move(other.text_)), object_(std::exchange(other.object_, nullptr)),
      array_(std::move(other.array_))
{ }

Value& Value::operator=(const Value& other)
{
    if (this != &other) {
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this != &other) {
        // Take the new content before letting go of the old: releasing may
        // destroy an object that owns `other`.
        Unknown* old = object_;
        type_ = std::exchange(other.type_, VarType::Empty);
        integer_ = other.integer_;
        real_ = other.real_;
        text_ = std::move(other.text_);
        object_ = std::exchange(other.object_, nullptr);
        // Held until the end, as the object is: an element may own `other`.
        std::shared_ptr<const ValueArray> oldArray = std::exchange(array_, std::move(other.array_));
        if (old)
            old->release();
    }
    return *this;
}

Value::~Value() { releaseObject(); }

Dispatch* Value::asDispatch() const
{
    return type_ == VarType::Dispatch ? static_cast<Dispatch*>(object_) : nullptr;
}

void Value::clear()
{
    Value empty;
    *this = std::move(empty);
}

void Value::addRefObject()
{
    if (object_)
        object_->addRef();
}

void Value::releaseObject()
{
    if (Unknown* o = std::exchange(object_, nullptr))
        o->release();
}

Value Value::null()
{
    Value v;
    v.type_ = VarType::Null;
    return v;
}

Value Value::i4(std::int32_t x)
{
    Value v;
    v.type_ = VarType::I4;
    v.integer_ = x;
    return v;
}

Value Value::ui4(std::uint32_t x)
{
    Value v;
    v.type_ = VarType::UI4;
    v.integer_ = x;
    return v;
}

Value Value::r4(float x)
{
    Value v;
    v.type_ = VarType::R4;
    v.real_ = x;
    return v;
}

Value Value::r8(double x)
{
    Value v;
    v.type_ = VarType::R8;
    v.real_ = x;
    return v;
}

Value Value::boolean(bool x)
{
    Value v;
    v.type_ = VarType::Bool;
    v.integer_ = x ? 1 : 0;
    return v;
}

Value Value::text(std::string utf8)
{
    Value v;
    v.type_ = VarType::BStr;
    v.text_ = std::move(utf8);
    return v;
}

Value Value::dispatch(Dispatch* object)
{
    Value v;
    if (!object)
        return v;
    v.type_ = VarType::Dispatch;
    v.object_ = object;
    v.addRefObject();
    return v;
}

Value Value::unknown(Unknown* object)
{
    Value v;
    if (!object)
        return v;
    v.type_ = VarType::Unknown;
    v.object_ = object;
    v.addRefObject();
    return v;
}

Value Value::array(int rows, int columns, std::vector<Value> elements)
{
    Value v;
    v.type_ = VarType::Array;
    v.array_ = std::make_shared<const ValueArray>(ValueArray{rows, columns, std::move(elements)});
    return v;
}

bool operator==(const Value& a, const Value& b)
{
    if (a.type_ != b.type_)
        return false;
    switch (a.type_) {
    case VarType::Empty:
    case VarType::Null: return true;
    case VarType::I4:
    case VarType::UI4:
    case VarType::Bool: return a.integer_ == b.integer_;
    case VarType::R4:
    case VarType::R8: return a.real_ == b.real_;
    case VarType::BStr: return a.text_ == b.text_;
    case VarType::Dispatch:
    case VarType::Unknown: return a.object_ == b.object_;
    case VarType::Array:
        return a.array_->rows == b.array_->rows && a.array_->columns == b.array_->columns
            && a.array_->elements == b.array_->elements;
    }
    return false;
}

std::string Value::describe() const
{
    std::string out = varTypeName(type_);
    char buffer[64];
    switch (type_) {
    case VarType::Empty:
    case VarType::Null: break;
    case VarType::I4:
    case VarType::UI4: {
        auto r = std::to_chars(buffer, buffer + sizeof buffer, integer_);
        out += ' ';
        out.append(buffer, r.ptr);
        break;
    }
    case VarType::R4:
    case VarType::R8: {
        auto r = std::to_chars(buffer, buffer + sizeof buffer, real_);
        out += ' ';
        out.append(buffer, r.ptr);
        break;
    }
    case VarType::Bool: out += integer_ ? " true" : " false"; break;
    case VarType::BStr: out += " \"" + text_ + "\""; break;
    case VarType::Dispatch:
    case VarType::Unknown: out += " object"; break;
    case VarType::Array: {
        // "(1 to 2, 1 to 3) {VT_BSTR "a", VT_EMPTY, ...; ...}", a row at a time.
        const ValueArray& a = *array_;
        out += " (1 to " + std::to_string(a.rows) + ", 1 to " + std::to_string(a.columns) + ") {";
        for (int r = 1; r <= a.rows; ++r) {
            if (r > 1)
                out += "; ";
            for (int c = 1; c <= a.columns; ++c)
                out += (c > 1 ? ", " : "") + a.at(r, c).describe();
        }
        out += "}";
        break;
    }
    }
    return out;
}

} // namespace plataora::automation
