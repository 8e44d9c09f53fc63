// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows build checked against real COM under Wine: the client adapter
// against a system object Wine ships, and the export run against the built-in
// spreadsheet served out of process. A small self-checking driver, as
// GoogleTest is not built for the cross toolchain: it prints what failed and
// "N passed, N failed", and exits non-zero on any failure.

#include "automation/automation.h"
#include "automation/com_client.h"
#include "automation/com_server_adapter.h"
#include "automation/com_variant.h"
#include "common/text_encoding.h"
#include "export/export_run.h"
#include "export/export_state.h"
#include "tests/export/export_fixture.h"
#include "tests/support/expected_sheet.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace plataora;
using namespace plataora::automation;
using plataora::test::dataRow;
using plataora::test::headingBlock;
using plataora::test::totalsRow;

namespace {

// The tally of the whole run: check() raises it, the last line prints it, and a failures count
// above zero makes the exit status 1.
int passed = 0;
int failures = 0;
// Names the group of checks under way in each failure line. Each suite sets it before its first
// check, and the watchdog prints it too, so a run that hangs still says where.
std::string section;

// Counts one result and prints only failures. It does not stop the suite, so a caller that needs
// the checked thing afterwards has to test for it again, as systemObject() does by returning when
// the dictionary could not be created.
void check(bool ok, const std::string& what, const std::string& detail = {})
{
    if (ok) {
        ++passed;
        return;
    }
    ++failures;
    std::printf("FAILED [%s] %s%s%s\n", section.c_str(), what.c_str(), detail.empty() ? "" : "\n  ",
                detail.c_str());
    // Flushed at once, so that the line is not lost if the process ends abruptly later.
    std::fflush(stdout);
}

// Gives a status as eight hexadecimal digits, the form in which COM errors are usually quoted: the
// failure 0x80020006 reads "80020006". The cast is needed because a failure is negative as a
// signed number.
std::string hex(HResult hr)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(hr));
    return buffer;
}

void checkStatus(HResult actual, HResult expected, const std::string& what)
{
    check(actual == expected, what, "status " + hex(actual) + ", expected " + hex(expected));
}

// Compares first and builds the two-sided description only on a mismatch. The type of the actual
// value decides how it is printed.
template <class A, class B>
void checkEqual(const A& actual, const B& expected, const std::string& what)
{
    if (actual == expected) {
        check(true, what);
        return;
    }
    std::ostringstream detail;
    // These choices are made at compile time because the branches do not compile for all types: a
    // vector, for one, has no << of its own. A new type needs either a << or a branch here.
    if constexpr (std::is_same_v<A, Value>) {
        detail << "got " << actual.describe() << ", expected " << expected.describe();
    } else if constexpr (std::is_same_v<A, std::vector<std::string>>) {
        detail << "got";
        for (const std::string& item : actual)
            detail << " [" << item << "]";
    } else
        detail << "got\n" << actual << "\n  expected\n" << expected;
    check(false, what, detail.str());
}

// Runs `body`; the automation error it raises, if any.
template <class F>
std::optional<Error> raised(F body)
{
    try {
        body();
    } catch (const Error& error) {
        // Errors of another kind are no expected outcome here; they travel on to main(), which
        // counts them as a failure of the suite.
        if (error.kind() != ErrorKind::Automation)
            throw;
        return error;
    }
    return std::nullopt;
}

/// A call with positional arguments (left to right) and, for a put, the value put.
HResult invokeByName(const Value& target, std::string_view name, std::uint16_t flags,
                     std::vector<Value> positional, Value* result = nullptr, ExcepInfo* info = nullptr,
                     const Value* put = nullptr)
{
    // Works below getProperty() and setProperty(), so that a test sees the bare status of the
    // call. target() still throws when the value is no object that can be called.
    Ref<Dispatch> object = AutomationObject(target).target();
    DispId id = kDispIdUnknown;
    const HResult found = object->getIDsOfNames(name, kCallLocale, &id);
    // A name the object does not know ends here, with the lookup's own status.
    if (failed(found))
        return found;
    DispParams params;
    // COM wants the value of a property put first among the arguments and named by the special id
    // for puts. Item("i4") = 3.5 therefore travels as the arguments 3.5, "i4", with one named
    // argument.
    if (put) {
        params.args.push_back(*put);
        params.namedArgs.push_back(kDispIdPropertyPut);
    }
    // COM takes positional arguments from last to first, so Add("i4", -123456) is sent as -123456,
    // "i4".
    for (auto it = positional.rbegin(); it != positional.rend(); ++it)
        params.args.push_back(*it);
    // The call is given a place for exception details even when the caller wants none.
    ExcepInfo ignored;
    return object->invoke(id, kCallLocale, flags, params, result, info ? info : &ignored);
}

/// An object of this process, to see it served to COM and come back as itself.
class LocalObject final : public RefCounted<Dispatch> {
public:
    // Knows the one name "Answer", spelled just so, as id 1. The id is written on failure too, as
    // the unknown one.
    HResult getIDsOfNames(std::string_view name, Lcid, DispId* id) override
    {
        *id = name == "Answer" ? 1 : kDispIdUnknown;
        return *id == 1 ? status::ok : status::unknownName;
    }
    // Answers 42 whichever way it is called, as method or property. A caller that wants no result
    // may pass null.
    HResult invoke(DispId id, Lcid, std::uint16_t, DispParams&, Value* result, ExcepInfo*) override
    {
        if (id != 1)
            return status::memberNotFound;
        if (result)
            *result = Value::i4(42);
        return status::ok;
    }
    // Reads the reference count through the only calls that report it: one up, one down, and the
    // value left is the count as it was. The caller must hold a reference, or the release would
    // destroy the object.
    std::uint32_t count()
    {
        addRef();
        return release();
    }
};

// Gives the pointer by which COM objects are told apart. One object may hand out different
// IDispatch pointers, but asked for IUnknown it must give the same one each time, so only these
// can be compared. A value that is no COM object gives null.
IUnknown* identity(const Value& value)
{
    IDispatch* com = com::comObjectOf(value.asDispatch());
    if (!com)
        return nullptr;
    IUnknown* unknown = nullptr;
    com->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
    if (unknown)
        unknown->Release(); // identity only; the object is still held by `value`
    return unknown;
}

// ---- VARIANT conversions ------------------------------------------------------------

void variantConversions()
{
    section = "VARIANT conversions";
    // `raw` looks into the VARIANT itself, without fromVariant(). A round trip alone would not
    // notice a mistake made the same way in both directions.
    struct Case {
        Value value;
        VARTYPE type;
        bool (*raw)(const VARIANT&);
    };
    // The values sit where conversions tend to slip: the lowest int, an unsigned number above
    // 2147483647, which turns negative if read as signed, and booleans, whose true is -1 in COM
    // and not 1. An empty text must arrive as a real string of length 0, not as a null pointer.
    const Case cases[] = {
        {Value(), VT_EMPTY, [](const VARIANT&) { return true; }},
        {Value::null(), VT_NULL, [](const VARIANT&) { return true; }},
        {Value::i4(INT_MIN), VT_I4, [](const VARIANT& v) { return V_I4(&v) == INT_MIN; }},
        {Value::ui4(4000000000u), VT_UI4, [](const VARIANT& v) { return V_UI4(&v) == 4000000000u; }},
        {Value::r4(2.5f), VT_R4, [](const VARIANT& v) { return V_R4(&v) == 2.5f; }},
        {Value::r8(1234567.89), VT_R8, [](const VARIANT& v) { return V_R8(&v) == 1234567.89; }},
        {Value::boolean(true), VT_BOOL, [](const VARIANT& v) { return V_BOOL(&v) == VARIANT_TRUE; }},
        {Value::boolean(false), VT_BOOL, [](const VARIANT& v) { return V_BOOL(&v) == VARIANT_FALSE; }},
        {Value::text("ș ț ă Ș"), VT_BSTR,
         [](const VARIANT& v) {
             // Seven UTF-16 units: four letters and three spaces. The same text takes 11 bytes in
             // UTF-8, so a length taken from the bytes would be caught.
             return SysStringLen(V_BSTR(&v)) == 7
                 && std::wstring(V_BSTR(&v)) == L"\u0219 \u021B \u0103 \u0218";
         }},
        {Value::text(""), VT_BSTR,
         [](const VARIANT& v) { return V_BSTR(&v) && SysStringLen(V_BSTR(&v)) == 0; }},
    };
    for (const Case& c : cases) {
        VARIANT v;
        checkStatus(com::toVariant(c.value, &v), status::ok, "to VARIANT: " + c.value.describe());
        check(V_VT(&v) == c.type && c.raw(v), "VARIANT content: " + c.value.describe());
        Value back;
        checkStatus(com::fromVariant(v, &back), status::ok, "from VARIANT: " + c.value.describe());
        checkEqual(back, c.value, "round trip");
        // The VARIANT owns what was put into it, such as the string of a text, and has to be
        // cleared each round.
        VariantClear(&v);
    }

    // A block of cells: a two-dimensional VT_ARRAY | VT_VARIANT, (row, column)
    // from 1, as Excel's Range.Value takes it; each element a VARIANT of its own.
    {
        // Two rows of three cells, given row by row: "A", empty and a formula's text, then "ș ț",
        // 7 and an empty text. The shape is not square, so swapped dimensions show in the bounds.
        const Value array = Value::array(2, 3,
                                         {Value::text("A"), Value(), Value::text("=SUM(G2:G3)"),
                                          Value::text("ș ț"), Value::i4(7), Value::text("")});
        VARIANT v;
        checkStatus(com::toVariant(array, &v), status::ok, "array to VARIANT");
        check(V_VT(&v) == (VT_ARRAY | VT_VARIANT) && SafeArrayGetDim(V_ARRAY(&v)) == 2,
              "a 2-D VT_ARRAY|VT_VARIANT");
        LONG rowsLow = 0, rowsHigh = 0, columnsLow = 0, columnsHigh = 0;
        // SafeArray functions count dimensions from 1; the first is the rows, the second the
        // columns.
        SafeArrayGetLBound(V_ARRAY(&v), 1, &rowsLow);
        SafeArrayGetUBound(V_ARRAY(&v), 1, &rowsHigh);
        SafeArrayGetLBound(V_ARRAY(&v), 2, &columnsLow);
        SafeArrayGetUBound(V_ARRAY(&v), 2, &columnsHigh);
        check(rowsLow == 1 && rowsHigh == 2 && columnsLow == 1 && columnsHigh == 3, "bounds (1 to 2, 1 to 3)",
              std::to_string(rowsLow) + ".." + std::to_string(rowsHigh) + ", " + std::to_string(columnsLow)
                  + ".." + std::to_string(columnsHigh));
        // Indices in the order of the dimensions: (row 2, column 1).
        LONG at[] = {2, 1};
        // SafeArrayGetElement() gives a copy, which has to be cleared apart from the array.
        VARIANT element;
        VariantInit(&element);
        checkStatus(SafeArrayGetElement(V_ARRAY(&v), at, &element), status::ok, "element (2, 1)");
        check(V_VT(&element) == VT_BSTR && std::wstring(V_BSTR(&element)) == L"\u0219 \u021B",
              "element (2, 1) is the second row's first");
        VariantClear(&element);
        // The mirror image of the element before. If rows and columns were swapped inside the
        // array, this one would be the text "ș ț" and not empty.
        at[0] = 1;
        at[1] = 2;
        SafeArrayGetElement(V_ARRAY(&v), at, &element);
        check(V_VT(&element) == VT_EMPTY, "element (1, 2) is empty");
        VariantClear(&element);
        Value back;
        checkStatus(com::fromVariant(v, &back), status::ok, "array from VARIANT");
        checkEqual(back, array, "array round trip");
        VariantClear(&v);

        // One dimension is one row, as Excel takes it.
        SAFEARRAYBOUND bound{2, 0};
        // The bound holds the number of elements, 2, and then the lowest index, 0. An array from
        // another server need not start at 1 as ours does.
        SAFEARRAY* row = SafeArrayCreate(VT_VARIANT, 1, &bound);
        // SafeArrayPutElement() copies the item, so a fresh local one serves for each index.
        for (LONG i = 0; i < 2; ++i) {
            VARIANT item;
            VariantInit(&item);
            V_VT(&item) = VT_I4;
            V_I4(&item) = 10 + i;
            SafeArrayPutElement(row, &i, &item);
        }
        // From here on `one` owns the array; clearing it destroys the array too, so `row` needs no
        // call of its own.
        VARIANT one;
        VariantInit(&one);
        V_VT(&one) = VT_ARRAY | VT_VARIANT;
        V_ARRAY(&one) = row;
        checkStatus(com::fromVariant(one, &back), status::ok, "1-D array from VARIANT");
        checkEqual(back, Value::array(1, 2, {Value::i4(10), Value::i4(11)}), "1-D array as one row");
        VariantClear(&one);
    }

    // What other servers may answer with: narrow integers, references, unsupported types.
    VARIANT v;
    // Used for three types in turn without clearing in between, as none of them owns memory: the
    // reference merely points at the local variable below.
    VariantInit(&v);
    V_VT(&v) = VT_I2;
    V_I2(&v) = -5;
    Value out;
    checkStatus(com::fromVariant(v, &out), status::ok, "VT_I2");
    checkEqual(out, Value::i4(-5), "VT_I2 widened");
    LONG referenced = 77;
    V_VT(&v) = VT_I4 | VT_BYREF;
    V_I4REF(&v) = &referenced;
    checkStatus(com::fromVariant(v, &out), status::ok, "VT_I4 by reference");
    checkEqual(out, Value::i4(77), "VT_I4 by reference followed");
    V_VT(&v) = VT_DATE;
    // A valid date, so the refusal concerns the type and not the value.
    V_DATE(&v) = 45000;
    checkStatus(com::fromVariant(v, &out), status::badVarType, "VT_DATE refused");

    // An object of ours served and handed back is itself again, and its count
    // returns to where it was once COM lets go.
    auto* local = new LocalObject;
    {
        // The inner block matters: `back` holds a reference to the object as well, and has to be
        // gone before the counts are read after it.
        VARIANT served;
        checkStatus(com::toVariant(Value::dispatch(local), &served), status::ok, "serve our object");
        // Serving the object to COM makes one wrapper around it, which lives until COM's last
        // reference to it is released.
        check(V_VT(&served) == VT_DISPATCH && com::liveServedObjects() == 1, "served as VT_DISPATCH");
        Value back;
        com::fromVariant(served, &back);
        check(back.asDispatch() == local, "our object comes back as itself");
        VARIANT unknown;
        VariantInit(&unknown);
        V_VT(&unknown) = VT_UNKNOWN;
        // An IDispatch is an IUnknown too, so the same pointer can be passed off as the more
        // general type. The extra AddRef() is needed because both VARIANTs release the pointer
        // when they are cleared.
        V_UNKNOWN(&unknown) = V_DISPATCH(&served);
        V_UNKNOWN(&unknown)->AddRef();
        com::fromVariant(unknown, &back);
        // The type stays Unknown, as it was sent, though the object inside is the same one.
        check(back.type() == VarType::Unknown && back.asUnknown() == static_cast<automation::Unknown*>(local),
              "our object comes back as itself from VT_UNKNOWN");
        VariantClear(&unknown);
        VariantClear(&served);
    }
    check(com::liveServedObjects() == 0, "served wrappers all released");
    // The 1 is the reference this function got from `new`, released by hand in the next line. A
    // higher count would mean that a conversion kept a reference.
    checkEqual(local->count(), 1u, "our object's count restored");
    local->release();
}

// ---- Scripting.Dictionary, a system object Wine ships -----------------------------

void systemObject()
{
    // One dictionary goes through all the steps, and later steps build on earlier ones: the
    // repeated Add needs the key "r8" from the first loop, and the count is read before objects
    // are added.
    section = "Scripting.Dictionary";
    Value dictionary;
    // Being created is not enough: the value must wrap a COM object, not be one of this process's
    // own.
    auto error = raised([&] { dictionary = createObject("Scripting.Dictionary"); });
    check(!error && com::comObjectOf(dictionary.asDispatch()) != nullptr, "created through COM",
          error ? error->message() : "not a COM object");
    if (error)
        return;

    // Each item is of another type or an edge of one, sent to a foreign object and read back. One
    // key is a number, to see that keys are not all turned into text.
    const std::pair<Value, Value> entries[] = {
        {Value::text("i4"), Value::i4(-123456)},
        {Value::text("ui4"), Value::ui4(4000000000u)},
        {Value::text("r4"), Value::r4(0.25f)},
        {Value::text("r8"), Value::r8(1234567.89)},
        {Value::text("true"), Value::boolean(true)},
        {Value::text("false"), Value::boolean(false)},
        {Value::text("ș ț ă"), Value::text("Ștefănescu Ţepeş — ăîâșț")},
        {Value::text("empty text"), Value::text("")},
        {Value::text("null"), Value::null()},
        {Value::text("nothing"), Value()},
        {Value::i4(7), Value::text("an integer key")},
        {Value::text("array"),
         Value::array(2, 2, {Value::text("a"), Value(), Value::r8(2.5), Value::text("ș")})},
    };
    for (const auto& [key, item] : entries) {
        checkStatus(invokeByName(dictionary, "Add", kDispatchMethod, {key, item}), status::ok,
                    "Add(" + key.describe() + ", " + item.describe() + ")");
        Value back;
        auto e = raised([&] { back = getProperty(dictionary, "Item", key); });
        check(!e, "Item(" + key.describe() + ")", e ? e->message() : "");
        checkEqual(back, item, "Item(" + key.describe() + ") round trip");
    }
    // Twelve entries. Reading Item with a key the dictionary does not have adds that key, so a key
    // that changed on the way would also show here, as a higher count.
    checkEqual(getProperty(dictionary, "Count"), Value::i4(static_cast<int>(std::size(entries))),
               "Count after the adds");
    Value exists;
    checkStatus(invokeByName(dictionary, "Exists", kDispatchMethod, {Value::text("ș ț ă")}, &exists),
                status::ok, "Exists");
    checkEqual(exists, Value::boolean(true), "a non-ASCII key is found again");

    // A put with a positional argument: Item(key) = value.
    const Value replacement = Value::r8(3.5);
    // The replacement is passed apart from the key, so that invokeByName() can put it first and
    // mark it as the value put.
    checkStatus(invokeByName(dictionary, "Item", kDispatchPropertyPut, {Value::text("i4")}, nullptr, nullptr,
                             &replacement),
                status::ok, "Item(\"i4\") = 3.5");
    checkEqual(getProperty(dictionary, "Item", Value::text("i4")), replacement, "Item(\"i4\") after the put");

    // Objects as items: a COM object keeps its identity; one of ours comes back as itself.
    Value inner = createObject("Scripting.Dictionary");
    invokeByName(inner, "Add", kDispatchMethod, {Value::text("x"), Value::i4(5)});
    checkStatus(invokeByName(dictionary, "Add", kDispatchMethod, {Value::text("object"), inner}), status::ok,
                "Add(\"object\", a dictionary)");
    // Each crossing may wrap the object anew, so the check compares what identity() gives for both
    // and not the wrappers.
    const Value innerBack = getProperty(dictionary, "Item", Value::text("object"));
    check(innerBack.type() == VarType::Dispatch && identity(innerBack) == identity(inner),
          "a COM object item comes back as the same object", innerBack.describe());
    checkEqual(getProperty(innerBack, "Item", Value::text("x")), Value::i4(5), "calls on the item returned");

    // The dictionary takes references of its own to this object. The one from `new` stays here
    // until the end, so that the count can be checked after the dictionary has let go.
    auto* local = new LocalObject;
    checkStatus(
        invokeByName(dictionary, "Add", kDispatchMethod, {Value::text("ours"), Value::dispatch(local)}),
        status::ok, "Add(\"ours\", an object of ours)");
    check(getProperty(dictionary, "Item", Value::text("ours")).asDispatch() == local,
          "our object item comes back as itself");

    // VT_UNKNOWN: the enumerator has no dispatch interface, and says so.
    Value enumerator;
    // Both flags are given because servers offer _NewEnum either as a method or as a property.
    checkStatus(invokeByName(dictionary, "_NewEnum", kDispatchMethod | kDispatchPropertyGet, {}, &enumerator),
                status::ok, "_NewEnum");
    check(enumerator.type() == VarType::Unknown, "_NewEnum gives VT_UNKNOWN", enumerator.describe());
    if (enumerator.type() == VarType::Unknown) {
        // Asking for the call target is enough to raise the error; no member has to be called.
        auto e = raised([&] { AutomationObject(enumerator).target(); });
        check(e && e->automationStatus() == status::noInterface,
              "an unknown without IDispatch is no call target", e ? hex(e->automationStatus()) : "no error");
        // Passed on, it is the system's own object again, not one of ours served in its place.
        VARIANT passed;
        checkStatus(com::toVariant(enumerator, &passed), status::ok, "the enumerator to VARIANT");
        check(V_VT(&passed) == VT_UNKNOWN && V_UNKNOWN(&passed) == com::comUnknownOf(enumerator.asUnknown())
                  && V_UNKNOWN(&passed) != nullptr,
              "the enumerator crosses back as itself");
        // `passed` holds a reference of its own to the enumerator.
        VariantClear(&passed);
    }

    // Failures, through the layer.
    auto unknown = raised([&] { getProperty(dictionary, "NoSuchMember"); });
    check(unknown && unknown->automationStatus() == status::unknownName
              && unknown->message() == "Unknown name",
          "unknown name", unknown ? hex(unknown->automationStatus()) + " " + unknown->message() : "no error");

    // The status of a failed call may say no more than that an exception occurred. The real cause
    // is then in these details, so both are checked.
    ExcepInfo info;
    const HResult duplicate =
        invokeByName(dictionary, "Add", kDispatchMethod, {Value::text("r8"), Value::i4(1)}, nullptr, &info);
    checkStatus(duplicate, status::exception, "Add of a key already there");
    check(info.scode != 0 && failed(info.scode), "the exception says its own status", hex(info.scode));
    check(statusMessage(duplicate) == "Exception occurred", "exception text", statusMessage(duplicate));

    // The property takes a number, and this text cannot be converted to one. It goes through
    // setProperty(), so the message is checked as well as the status.
    auto mismatch = raised([&] { setProperty(dictionary, "CompareMode", Value::text("not a number")); });
    check(mismatch && mismatch->automationStatus() == status::typeMismatch
              && mismatch->message() == "Type mismatch",
          "type mismatch",
          mismatch ? hex(mismatch->automationStatus()) + " " + mismatch->message() : "no error");

    checkStatus(invokeByName(dictionary, "RemoveAll", kDispatchMethod, {}), status::ok, "RemoveAll");
    checkEqual(getProperty(dictionary, "Count"), Value::i4(0), "Count after RemoveAll");
    // Both values are dropped before the counts are read, so that neither can keep the dictionary,
    // and what it held, alive.
    dictionary.clear();
    enumerator.clear();
    check(com::liveServedObjects() == 0, "the dictionary let go of our object");
    // Back to the one reference from `new`, which the next line gives up.
    checkEqual(local->count(), 1u, "our object's count restored");
    local->release();
}

// ---- the planners' system locale ----------------------------------------------------

// scripts/wine-tests.sh gives the prefix the Romanian locale the planners' Windows
// runs with: Romanian (0x0418) and code page 1250, where a text such as "12.50"
// or "=SUM(G2:G5)" would be read as a Romanian user types it.
void romanianSystem()
{
    // Checks the surroundings and not the program: on a system with another locale the later
    // suites could pass without having met the Romanian settings. The values are printed even when
    // all is well, for the record of the run.
    section = "Romanian system locale";
    std::printf("system locale %04lX, user locale %04lX, ANSI code page %u, temporary folder %s\n",
                static_cast<unsigned long>(GetSystemDefaultLCID()),
                static_cast<unsigned long>(GetUserDefaultLCID()), GetACP(),
                utf8FromPath(std::filesystem::temp_directory_path()).c_str());
    check(GetSystemDefaultLCID() == 0x0418, "the system locale is Romanian");
    check(GetUserDefaultLCID() == 0x0418, "the user locale is Romanian");
    check(GetACP() == 1250, "the ANSI code page is 1250");
    // Ș is missing from code page 1250, so a path converted through the ANSI code page would not
    // survive. The later suites work below this folder.
    check(utf8FromPath(std::filesystem::temp_directory_path()).find("\u0218") != std::string::npos,
          "the temporary folder lies under a user named with \u0218");
}

// ---- the export run against the built-in spreadsheet's COM server ------------------

struct Scratch {
    // Made by the constructor and removed with all its contents by the destructor. The name
    // differs between processes but not within one, so one Scratch has to be gone before the next
    // is made; the loops below keep each to its own round.
    std::filesystem::path dir;
    Scratch()
    {
        // Under the prefix's user, whose name holds Ș, in a folder whose name
        // holds ș, ț and a space: none of them is in code page 1250 but the space.
        dir = std::filesystem::temp_directory_path()
            / pathFromUtf8("plataora-wine ședințe " + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(dir);
        // The export takes its acronym from this file; FIESC is what column A of the expected
        // sheets holds.
        std::ofstream(dir / "Ravelis.ini", std::ios::binary) << "[ANTET]\r\nAcronim=FIESC\r\n";
    }
    ~Scratch()
    {
        // A destructor must not throw, so a folder that cannot be removed is left behind without a
        // word.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// Gives the bytes as they are in the file. A file that cannot be opened reads as empty, which then
// fails the caller's comparison instead of throwing.
std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Six records of three people, two each and side by side. On the sheet each pair is followed by a
// totals row, so they fill rows 2 to 10, with totals in rows 4, 7 and 10.
std::vector<test::SummaryRecord> records()
{
    return {{"101", "Prof.", "Avram Ana", "Conf.", 1},
            {"102", "Lect.", "Avram Ana", "Conf.", 2.25},
            {"103", "Prof.", "ștefănescu ţepeş ana", "Lect.", 3},
            {"104", "Lect.", "ștefănescu ţepeş ana", "Lect.", 1234567.89},
            // Texts that would be formulas or numbers cross the process boundary as the texts they are.
            {"105", "=1+1", "=Pop Ion", "@x", 5},
            {"-5", "+40", "=Pop Ion", "007", 2}};
}

/// The run's state, which holds its objects until it goes.
std::unique_ptr<ExportState> runWith(const Scratch& scratch, test::RecordingUi& ui,
                                     std::vector<test::SummaryRecord> summaryRecords = records(),
                                     std::int32_t rowsPerBlock = kRowsPerBlock)
{
    // The summary lives only for this call, as nothing reads it after the run; the norms are
    // handed over to the state. Only one of the three people has a norm, 8, so the sheets show
    // both a filled and a blank norm.
    test::MemorySummary summary(std::move(summaryRecords));
    auto state = std::make_unique<ExportState>(
        std::make_unique<test::MemoryNorms>(std::map<std::string, double>{{"ștefănescu ţepeş ana", 8}}),
        rowsPerBlock);
    state->run(summary, scratch.dir, ui);
    return state;
}

void exportThroughServer()
{
    const std::string F = "FIESC";
    // The totals are formulas with their results: row 4 adds 1 and 2.25 to 3.25, row 7 gives
    // 1234570.89. The last person is written out by hand, because these texts need the quote
    // prefix that keeps "=1+1" or "007" a text. In column B the texts "105" and "-5" do become
    // numbers.
    const std::string sheetOfRecords = headingBlock(F)
        + dataRow(2, F, "101", "Prof.", "AVRAM Ana", "Conf.", "1")
        + dataRow(3, F, "102", "Lect.", "AVRAM Ana", "Conf.", "2.25")
        + totalsRow(4, F, "AVRAM Ana", "Conf.", "", 2, 3, "3.25")
        + dataRow(5, F, "103", "Prof.", "ȘTEFĂNESCU ţepeş ana", "Lect.", "3")
        + dataRow(6, F, "104", "Lect.", "ȘTEFĂNESCU ţepeş ana", "Lect.", "1234567.89")
        + totalsRow(7, F, "ȘTEFĂNESCU ţepeş ana", "Lect.", "8", 5, 6, "1234570.89")
        + R"sheet(A8: text "FIESC" halign=center
B8: number 105 halign=center
C8: text "=1+1" quote-prefix halign=center
D8: text "=POP Ion" quote-prefix halign=left
E8: text "@x" quote-prefix halign=center
G8: number 5 halign=right numfmt="#0.00"
A9: text "FIESC" halign=center
B9: number -5 halign=center
C9: text "+40" quote-prefix halign=center
D9: text "=POP Ion" quote-prefix halign=left
E9: text "007" quote-prefix halign=center
G9: number 2 halign=right numfmt="#0.00"
A10: text "FIESC" halign=center bold border-bottom=continuous fill=#C8FFFF
B10: blank halign=center bold border-bottom=continuous fill=#C8FFFF
C10: text "Total" halign=center bold border-bottom=continuous fill=#C8FFFF
D10: text "=POP Ion" quote-prefix halign=left bold border-bottom=continuous fill=#C8FFFF
E10: text "007" quote-prefix halign=center bold border-bottom=continuous fill=#C8FFFF
F10: blank halign=right bold border-bottom=continuous fill=#C8FFFF numfmt="#0.00"
G10: formula "=SUM(G8:G9)" = 7 halign=right bold border-bottom=continuous fill=#C8FFFF numfmt="#0.00"
)sheet";
    // Blocks of the export's size, of two rows (a person across two blocks)
    // and of three (every block exactly full); and an empty summary.
    const struct {
        const char* name;
        std::vector<test::SummaryRecord> records;
        // The same records must give the same sheet however they are cut into blocks; only the
        // number of rows sent at once changes.
        std::int32_t rowsPerBlock;
        std::string expected;
    } cases[] = {
        {"blocks of the export's size", records(), kRowsPerBlock, sheetOfRecords},
        {"blocks of 2 rows", records(), 2, sheetOfRecords},
        {"blocks of 3 rows", records(), 3, sheetOfRecords},
        {"no records", {}, kRowsPerBlock, headingBlock(F) + totalsRow(2, F, "", "", "", 2, 1, "0")},
        // 40 totals rows: two ranges of several areas, joined by Union, the
        // ranges passed back to the server that made them.
        {"totals rows on a union", test::onePositionEach(40), kRowsPerBlock,
         test::sheetOfOnePositionEach(40)},
    };
    for (const auto& c : cases) {
        section = std::string("export through the COM server, ") + c.name;
        Scratch scratch;
        const std::filesystem::path dump = scratch.dir / "sheet.txt";
        // The server reads its hooks as it starts, so this is set before the run that starts it
        // and removed after, or a later run's server would write a dump too.
        SetEnvironmentVariableW(L"PLATAORA_SHEET_DUMP", dump.c_str());
        test::RecordingUi ui;
        std::unique_ptr<ExportState> state = runWith(scratch, ui, c.records, c.rowsPerBlock);
        SetEnvironmentVariableW(L"PLATAORA_SHEET_DUMP", nullptr);

        // A run without trouble leaves two events, busy and back to normal; a failure would add
        // its report as a third.
        checkEqual(ui.events, std::vector<std::string>{"busy", "normal"}, "no report");
        // createObject() falls back to a class of this process when COM does not know the name.
        // The sheet could then be right without any call having left the process, so this check
        // makes sure that the server was used.
        check(com::comObjectOf(state->application().value().asDispatch()) != nullptr,
              "the application is a COM object");
        checkEqual(readFile(dump), c.expected, "the server's sheet is the one expected");
        // Every lookup and call reached the server with the locale the client
        // chose, not the system's Romanian one.
        char chosen[16];
        // The file has a line for each locale the server noted, so one line means that no other
        // came through.
        std::snprintf(chosen, sizeof chosen, "%04X\n", static_cast<unsigned>(kCallLocale));
        checkEqual(readFile(dump.wstring() + L".locales"), std::string(chosen),
                   "the locale reaching the server is the client's");
        // The hand-over wrote the workbook as usual; only its opening was replaced.
        const std::string workbook = readFile(dump.wstring() + L".path");
        // The path was written in UTF-8. Built from plain chars it would be read in the system's
        // code page, and ș and ț would be lost.
        const std::filesystem::path workbookPath =
            std::filesystem::path(std::u8string(workbook.begin(), workbook.end()));
        // An .xlsx is a ZIP archive, and those begin with the letters PK.
        check(!workbook.empty() && readFile(workbookPath).rfind("PK", 0) == 0, "an .xlsx was written",
              workbook);
        // Without a path there is no folder to remove.
        if (!workbook.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(workbookPath.parent_path(), ignored);
        }
    }
}

void serverKilledMidRun()
{
    // The 40th call formats a column; the 46th puts the first block of rows;
    // with 40 persons of one record each, the 49th joins the totals rows' ranges.
    const std::pair<const wchar_t*, std::vector<test::SummaryRecord>> stops[] = {
        {L"40", records()}, {L"46", records()}, {L"49", test::onePositionEach(40)}};
    // The server counts the calls it serves and ends itself at the number given. A change to the
    // calls the export makes moves these points, and the numbers then have to be found again.
    for (const auto& [exitAt, summaryRecords] : stops) {
        section = "server killed mid-run, at call " + com::utf8FromWide(exitAt, wcslen(exitAt));
        Scratch scratch;
        // As with the dump, the hook has to be in place before the server starts, and is taken
        // away so that the run after the loop gets a server that lasts.
        SetEnvironmentVariableW(L"PLATAORA_SERVER_EXIT_AFTER_CALLS", exitAt);
        test::RecordingUi ui;
        const DWORD start = GetTickCount();
        std::unique_ptr<ExportState> lost = runWith(scratch, ui, summaryRecords);
        // Unsigned subtraction stays right even if the tick counter wraps around to 0 between the
        // two readings.
        const DWORD elapsed = GetTickCount() - start;
        SetEnvironmentVariableW(L"PLATAORA_SERVER_EXIT_AFTER_CALLS", nullptr);

        // The order matters: the user interface has to be back to normal before the report
        // appears, and there is one report however many calls the lost server would have failed.
        check(ui.events.size() == 3 && ui.events[0] == "busy" && ui.events[1] == "normal", "one report",
              std::to_string(ui.events.size()) + " events");
        if (ui.events.size() == 3) {
            const std::string& report = ui.events[2];
            // The report ends with a source line number, which moves with each edit of that file,
            // so the comparison stops before it. The number is checked on its own further down.
            const std::string head = report.substr(0, report.find("\nLine: "));
            // 8 is the length of "report: ", so only the first line of the message itself is
            // printed.
            std::printf("lost server reported as: %s\n", report.substr(8, report.find('\n') - 8).c_str());
            // Either message will do: which one comes depends on whether the server was already
            // gone when the call was made or ended while serving it.
            check(head
                          == "report: The RPC server is unavailable\nType: AutomationError\nFile: "
                             "automation/automation.cpp"
                      || head
                          == "report: The remote procedure call failed\nType: AutomationError\nFile: "
                             "automation/automation.cpp",
                  "the report names the lost server", report);
            // Takes what follows the last space, so "Line: 123" gives "123", which must be digits
            // only.
            const std::string line = report.substr(report.rfind(' ') + 1);
            check(!line.empty() && line.find_first_not_of("0123456789") == std::string::npos,
                  "the report's line", line);
        }
        // In milliseconds, for the whole run including the server's start. Twenty seconds also
        // lies well below the watchdog's limit, so a slow answer is reported here and not as a
        // hang.
        check(elapsed < 20000, "the lost server is noticed promptly", std::to_string(elapsed) + " ms");
        // Releases the objects whose server is gone, which must work without an error or a hang.
        lost.reset();
    }
    Scratch scratch;

    // The next run starts a new server; its hand-over, left to the desktop,
    // fails where no program opens workbooks (Wine's prefix has none), and the
    // built-in spreadsheet's own description crosses from the server intact.
    test::RecordingUi again;
    const std::unique_ptr<ExportState> next = runWith(scratch, again);
    const std::string saved = "report: The workbook was saved as \"";
    const std::string unopened =
        ".xlsx\", but no program could open it: no program is associated with .xlsx files.\n"
        "Type: AutomationError\nFile: automation/automation.cpp\nLine: ";
    // The name of the saved workbook is not known beforehand, so the report is matched by its
    // beginning and by the text that follows the name.
    check(again.events.size() == 3 && again.events[2].rfind(saved, 0) == 0
              && again.events[2].find(unopened) != std::string::npos,
          "a new run after the loss reaches the hand-over", again.events.empty() ? "" : again.events.back());
}

void unregisteredClass()
{
    section = "unregistered ProgID";
    // COM fails to turn this name into a class id, and no class of this process bears it either.
    auto error = raised([] { createObject("Plataora.NoSuchClass"); });
    check(error && error->automationStatus() == status::invalidClassString
              && error->message() == "Invalid class string",
          "invalid class string",
          error ? hex(error->automationStatus()) + " " + error->message() : "no error");

    // A ProgID that COM does not know is answered by this process's own classes.
    registerClass("Plataora.InProcessOnly", [] { return Ref<Dispatch>::adopt(new LocalObject); });
    Value inProcess;
    auto fallback = raised([&] { inProcess = createObject("Plataora.InProcessOnly"); });
    // The value must be callable and must not wrap a COM object, which shows that it was made by
    // the function registered above.
    check(!fallback && inProcess.type() == VarType::Dispatch && !com::comObjectOf(inProcess.asDispatch()),
          "falls back to a class of this process", fallback ? fallback->message() : inProcess.describe());
    if (!fallback)
        checkEqual(getProperty(inProcess, "Answer"), Value::i4(42), "the in-process object answers");
    // The registration holds for the whole process, so it is taken back here.
    unregisterClass("Plataora.InProcessOnly");

    check(statusMessage(status::rpcServerUnavailable) == "The RPC server is unavailable",
          "status texts come from the layer's table", statusMessage(status::rpcServerUnavailable));
}

// Runs on a thread of its own and ends the whole process when the time is up, even if the main
// thread is stuck inside a COM call. The parameter is no address but the number of milliseconds
// itself, carried in a pointer.
DWORD WINAPI watchdog(void* limit)
{
    Sleep(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(limit)));
    // The hang counts as one more failure, and the usual last line is printed here because main()
    // will not get to it.
    std::printf("FAILED [%s] still running after %u ms\n%d passed, %d failed\n", section.c_str(),
                static_cast<unsigned>(reinterpret_cast<UINT_PTR>(limit)), passed, failures + 1);
    std::fflush(stdout);
    ExitProcess(1);
}

} // namespace

// Runs the suites one after another on this thread, with the watchdog limiting them all together
// to 90000 ms, a minute and a half. If they finish in time, returning from here ends the watchdog
// along with the process.
int main()
{
    // No call may hang the run: a COM call to a lost server is bounded here.
    CreateThread(nullptr, 0, watchdog, reinterpret_cast<void*>(UINT_PTR{90000}), 0, nullptr);
    // COM has to be ready on this thread before a suite creates its first object.
    const HResult initialized = initializeForThisThread();
    check(succeeded(initialized), "COM initialised", hex(initialized));

    // The check of the system locale comes first, so that a wrongly set up system is named before
    // the failures it may cause.
    for (void (*suite)() : {romanianSystem, variantConversions, systemObject, exportThroughServer,
                            serverKilledMidRun, unregisteredClass}) {
        // An exception ends only the suite it comes from: it counts as one failure, under the
        // section that was running, and the next suite still starts.
        try {
            suite();
        } catch (const std::exception& error) {
            check(false, "unexpected exception", error.what());
        }
    }

    // Comes after the suites, whose objects are local to them, since COM objects must be released
    // before COM is shut down.
    CoUninitialize();
    std::printf("%d passed, %d failed\n", passed, failures);
    return failures == 0 ? 0 : 1;
}
