// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The automation layer against a scripted object that records what it is asked.

#include "automation/automation.h"

#include <gtest/gtest.h>

#include <map>

using namespace plataora::automation;
using plataora::Error;
using plataora::ErrorKind;

namespace {

int liveObjects = 0;

/// Answers a few names, records every lookup and invocation, and fails on cue.
class ScriptedObject : public RefCounted<Dispatch> {
public:
    ScriptedObject() { ++liveObjects; }
    ~ScriptedObject() override { --liveObjects; }

    HResult getIDsOfNames(std::string_view name, Lcid locale, DispId* id) override
    {
        lookups.push_back(std::string(name) + "@" + std::to_string(locale));
        static const std::map<std::string, DispId, std::less<>> ids = {
            {"Value", 1}, {"Child", 2}, {"Fail", 3}, {"Run", 4}};
        auto it = ids.find(name);
        if (it == ids.end())
            return status::unknownName;
        *id = it->second;
        return status::ok;
    }

    HResult invoke(DispId id, Lcid locale, std::uint16_t flags, DispParams& params, Value* result,
                   ExcepInfo* info) override
    {
        std::string call =
            std::to_string(id) + "@" + std::to_string(locale) + " flags=" + std::to_string(flags);
        for (const Value& v : params.args)
            call += " " + v.describe();
        for (DispId named : params.namedArgs)
            call += " named=" + std::to_string(named);
        calls.push_back(call);
        if (id == 3) {
            if (info)
                info->description = "the spreadsheet's own words";
            return failWith;
        }
        if (id == 2 && result) {
            auto* child = new ScriptedObject;
            *result = Value::dispatch(child);
            child->release();
        } else if (id == 1 && result) {
            *result = Value::text("hello");
        }
        return status::ok;
    }

    std::vector<std::string> lookups;
    std::vector<std::string> calls;
    HResult failWith = status::exception;
};

/// An object that only answers as Unknown, but gives a dispatch on request.
class UnknownOnly : public RefCounted<Unknown> {
public:
    HResult queryInterface(InterfaceId iid, void** object) override
    {
        if (iid == InterfaceId::Dispatch) {
            inner.addRef();
            *object = static_cast<Dispatch*>(&inner);
            return status::ok;
        }
        return RefCounted<Unknown>::queryInterface(iid, object);
    }
    struct Inner : ScriptedObject {
        std::uint32_t addRef() override { return 2; }
        std::uint32_t release() override { return 1; }
    } inner;
};

AutomationObject fresh(ScriptedObject*& raw)
{
    raw = new ScriptedObject;
    AutomationObject object(Value::dispatch(raw));
    raw->release();
    return object;
}

TEST(AutomationLayer, CallsAreShapedAsDispatchCallsAndLookedUpEveryTime)
{
    ScriptedObject* raw = nullptr;
    AutomationObject target = fresh(raw);

    EXPECT_EQ(getProperty(target, "Value"), Value::text("hello"));
    (void)getProperty(target, "Value", Value::i4(7));
    setProperty(target, "Value", Value::r4(2.5f));
    setProperty(target, "Value", Value::ui4(13564885));
    setProperty(target, "Value", Value::boolean(true));
    callMethod(target, "Run");

    EXPECT_EQ(raw->lookups,
              (std::vector<std::string>{"Value@1033", "Value@1033", "Value@1033", "Value@1033", "Value@1033",
                                        "Run@1033"}));
    EXPECT_EQ(raw->calls,
              (std::vector<std::string>{
                  "1@1033 flags=2",
                  "1@1033 flags=2 VT_I4 7",
                  "1@1033 flags=4 VT_R4 2.5 named=-3",
                  "1@1033 flags=4 VT_UI4 13564885 named=-3",
                  "1@1033 flags=4 VT_BOOL true named=-3",
                  "4@1033 flags=1",
              }));
}

TEST(AutomationLayer, FailuresRaiseTheStatusWithItsText)
{
    ScriptedObject* raw = nullptr;
    AutomationObject target = fresh(raw);
    struct Case {
        HResult status;
        const char* message;
    };
    const Case cases[] = {
        {status::exception, "Exception occurred"},
        {status::typeMismatch, "Type mismatch"},
        {status::memberNotFound, "Member not found"},
        {status::badParamCount, "Invalid number of parameters"},
        {status::invalidClassString, "Invalid class string"},
        {status::classNotRegistered, "Class not registered"},
        {status::rpcServerUnavailable, "The RPC server is unavailable"},
        {status::rpcCallFailed, "The remote procedure call failed"},
        {static_cast<HResult>(0x800A03EC), "OLE error 800A03EC"},
        {static_cast<HResult>(0x8000FFFE), "OLE error 8000FFFE"},
    };
    for (const Case& c : cases) {
        raw->failWith = c.status;
        try {
            setProperty(target, "Fail", Value::i4(1));
            ADD_FAILURE() << c.message;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Automation);
            EXPECT_EQ(e.automationStatus(), c.status);
            // The spreadsheet's own description is not what the user sees.
            EXPECT_EQ(e.message(), c.message);
            EXPECT_STREQ(e.typeName(), "AutomationError");
            EXPECT_EQ(e.file(), "automation/automation.cpp");
            EXPECT_GT(e.line(), 0u);
        }
    }
    try {
        getProperty(target, "NoSuchMember");
        ADD_FAILURE() << "unknown name accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Automation);
        EXPECT_EQ(e.automationStatus(), status::unknownName);
        EXPECT_EQ(e.message(), "Unknown name");
    }
}

TEST(AutomationLayer, SystemTextsAreCleanedBeforeUse)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Type mismatch.\r\n", "Type mismatch"},        {"Odd text. . .  \t", "Odd text"}, {"...", ""},
        {std::string(255, 'x'), std::string(255, 'x')}, {std::string(256, 'x'), ""},
    };
    for (const auto& [raw, clean] : cases)
        EXPECT_EQ(cleanSystemText(raw), clean) << raw;
}

TEST(AutomationLayer, TargetsAreConvertedOrRefused)
{
    UnknownOnly* unknown = new UnknownOnly;
    AutomationObject viaUnknown(Value::unknown(unknown));
    unknown->release();
    EXPECT_EQ(getProperty(viaUnknown, "Value"), Value::text("hello"));

    for (const Value& notAnObject : {Value(), Value::i4(3), Value::text("Excel")}) {
        try {
            getProperty(AutomationObject(notAnObject), "Value");
            ADD_FAILURE() << notAnObject.describe();
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Automation);
            EXPECT_EQ(e.automationStatus(), status::typeMismatch) << notAnObject.describe();
        }
    }
}

TEST(AutomationLayer, AssigningReleasesWhatWasHeld)
{
    ASSERT_EQ(liveObjects, 0);
    {
        ScriptedObject* raw = nullptr;
        AutomationObject parent = fresh(raw);
        AutomationObject child;
        child = getProperty(parent, "Child");
        EXPECT_EQ(liveObjects, 2);
        child = getProperty(parent, "Child"); // the first child goes
        EXPECT_EQ(liveObjects, 2);
        child = Value::i4(0);
        EXPECT_EQ(liveObjects, 1);
        parent = getProperty(parent, "Child"); // replaces its own source safely
        EXPECT_EQ(liveObjects, 1);
    }
    EXPECT_EQ(liveObjects, 0);
}

TEST(AutomationLayer, CreateObjectMakesANewInstanceEachTime)
{
    int made = 0;
    registerClass("Test.Scripted", [&made] {
        ++made;
        return Ref<Dispatch>::adopt(new ScriptedObject);
    });
    {
        AutomationObject a(createObject("Test.Scripted"));
        AutomationObject b(createObject("test.scripted"));
        EXPECT_EQ(made, 2);
        EXPECT_NE(a.value().asDispatch(), b.value().asDispatch());
    }
    EXPECT_EQ(liveObjects, 0);
    unregisterClass("Test.Scripted");
    try {
        createObject("Test.Scripted");
        ADD_FAILURE() << "an unregistered class was created";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Automation);
        EXPECT_EQ(e.automationStatus(), status::invalidClassString);
        EXPECT_EQ(e.message(), "Invalid class string");
    }
}

} // namespace
