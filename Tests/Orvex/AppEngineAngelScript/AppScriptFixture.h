/*
 * Supplies a small skin model and a test base that turns it into a running script engine. A test
 * fills CTestModel with objects under dotted ids, calls BuildModel, then runs script code through
 * Run, Number, Check or Text, which share one message log. CTestCollection lets a test change an
 * item count while the engine listens. Lifetimes run in layers: the engine goes first, then the
 * dictionary entries, then the objects those entries point at.
 */
#pragma once

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/AngelScriptEngine/CallingConvention.h"
#include "Orvex/AppEngineAngelScript/CASAppScriptEngine.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/CObjectsGroup.h"
#include "Orvex/DataModel/IConstCollection.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Support/ConventionName.h"

#include <angelscript.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{

// A collection whose count the test sets; Resize announces the new count,
// lets the test change the model, then reports the change complete.
class CTestCollection : public virtual Orvex::DataModel::IConstCollection
{
public:
    std::int32_t GetCount() const override { return m_count; }
    void Disconnect() override {}
    Orvex::Core::TIArgEventProvider<int>& GetCountChangingEvent() const override { return m_countChanging; }
    Orvex::Core::IEventProvider& GetItemsChangedEvent() const override { return m_itemsChanged; }
    // Items are not handed out here; tests publish their parts in the dictionary under ids such as
    // list[0].v.
    Orvex::DataModel::ICollectionItem* GetItem(int) const override { return nullptr; }
    bool Precompile() override { return true; }

    // Sets the count without any event, for use before an engine listens.
    void SetCount(std::int32_t count) { m_count = count; }
    // Listeners of the first event still see the old count: going from 3 to 1, they receive 1
    // while GetCount returns 3. The callback already runs under the new count, and it may be
    // empty.
    void Resize(std::int32_t count, const std::function<void()>& changeModel)
    {
        m_countChanging.Notify(count);
        m_count = count;
        if (changeModel)
            changeModel();
        m_itemsChanged.Notify();
    }
    // Counts listeners of the items event only, not those of the count event.
    std::size_t GetConnectionCount() const { return m_itemsChanged.GetConnectionCount(); }

private:
    std::int32_t m_count = 0;
    // Mutable because the const getters above hand out non-const references to the events.
    mutable Orvex::Core::TArgEventProvider<int> m_countChanging;
    mutable Orvex::Core::CEventProvider m_itemsChanged;
};

// A skin model's objects under dotted ids. The objects live as long as the
// model; the dictionary owns their dynamic objects.
class CTestModel
{
public:
    Orvex::DataModel::Objects::CCaptureParam& AddParam(const std::string& id, double value = 0.0)
    {
        auto& param = Keep(std::make_shared<Orvex::DataModel::Objects::CCaptureParam>());
        // Clamping goes off before the value is set, so that no range can alter the number the
        // test chose.
        param.SetClamp(false);
        param.SetValue(value);
        Add(id, m_builder.CreateParamObject(&param, false, 0));
        return param;
    }
    // Only the published object differs from AddParam; C++ code can still change the value through
    // the returned reference.
    Orvex::DataModel::Objects::CCaptureParam& AddConstParam(const std::string& id, double value)
    {
        auto& param = Keep(std::make_shared<Orvex::DataModel::Objects::CCaptureParam>());
        param.SetClamp(false);
        param.SetValue(value);
        Add(id, m_builder.CreateConstParamObject(&param, false, 0));
        return param;
    }
    Orvex::DataModel::Objects::CCaptureString& AddString(const std::string& id, const char* text)
    {
        auto& string = Keep(std::make_shared<Orvex::DataModel::Objects::CCaptureString>(text));
        Add(id, m_builder.CreateStringObject(&string, false, 0));
        return string;
    }
    Orvex::DataModel::Objects::CCaptureCurve& AddCurve(const std::string& id, double constant)
    {
        auto& curve = Keep(std::make_shared<Orvex::DataModel::Objects::CCaptureCurve>(
            new Orvex::Math::CConstantFunction(constant), true));
        Add(id, m_builder.CreateCurveObject(&curve, false, 0));
        return curve;
    }
    Orvex::DataModel::Objects::CCaptureSurface& AddSurface(const std::string& id, double constant)
    {
        auto& surface = Keep(std::make_shared<Orvex::DataModel::Objects::CCaptureSurface>(
            new Orvex::Math::CConstantBinaryFunction(constant), true));
        Add(id, m_builder.CreateSurfaceObject(&surface, false, 0));
        return surface;
    }
    Orvex::DataModel::Objects::CCaptureCustomProperty& AddProperty(const std::string& id)
    {
        auto& property = Keep(std::make_shared<Orvex::DataModel::Objects::CCaptureCustomProperty>());
        Add(id, m_builder.CreateCustomPropertyObject(&property, false, 0));
        return property;
    }
    Orvex::DataModel::CObjectsGroup& AddGroup(const std::string& id)
    {
        auto& group = Keep(std::make_shared<Orvex::DataModel::CObjectsGroup>());
        Add(id, m_builder.CreateObjectsGroupObject(&group, false, 0));
        return group;
    }
    Orvex::DataModel::Objects::CAction& AddAction(const std::string& id, Orvex::Core::ICommand* command)
    {
        auto& action = Keep(std::make_shared<Orvex::DataModel::Objects::CAction>(command, false));
        Add(id, m_builder.CreateActionObject(&action, false, 0));
        return action;
    }
    // An event of the model: any event provider, published as an object.
    void AddEvent(const std::string& id, Orvex::Core::IEventProvider& event)
    {
        // The event is passed by address and the model does not keep it alive. The caller must see
        // that it outlives the entry, for instance by passing the event of a parameter added here.
        auto* object = new Orvex::Runtime::CDynamicObject();
        object->AddInterface<Orvex::Core::IEventProvider>(
            &event, 0, Orvex::Runtime::TTypeTraits<Orvex::Core::IEventProvider>::GetGUID());
        Add(id, object);
    }
    // Publishes the list without its items: the count is set, but content appears only when the
    // test adds objects under ids such as list[0].v.
    CTestCollection& AddCollection(const std::string& id, std::int32_t count)
    {
        auto& collection = Keep(std::make_shared<CTestCollection>());
        collection.SetCount(count);
        auto* object = new Orvex::Runtime::CDynamicObject();
        object->AddInterface<Orvex::DataModel::IConstCollection>(
            &collection, 0, Orvex::DataModel::IConstCollection::GetStaticTypeGUID());
        Add(id, object);
        return collection;
    }
    // Every helper above ends here. The dictionary takes charge of the object, so callers must not
    // delete it.
    void Add(const std::string& id, Orvex::Runtime::IDynamicObject* object)
    {
        dictionary.AddObject(id.c_str(), object, 1);
    }

    Orvex::Runtime::CDynamicObjectsDictionary dictionary;

private:
    // Stores the object under a common void type; shared_ptr remembers how to destroy a T. The
    // returned reference stays good when the vector grows, because only the pointers move.
    template <typename T>
    T& Keep(std::shared_ptr<T> object)
    {
        m_objects.insert(m_objects.begin(), object);
        return *object;
    }

    // Destroyed after the dictionary, newest first.
    std::vector<std::shared_ptr<void>> m_objects;
    Orvex::DataModel::CDynamicObjectBuilder m_builder{nullptr, nullptr, nullptr};

public:
    // Members are destroyed in reverse order of declaration, so m_objects would go before
    // dictionary. Clearing here releases the entries while the objects they refer to still exist.
    ~CTestModel() { dictionary.Clear(); }
};

// Runs each test under both calling conventions, with one application
// script engine over one test model.
class AppScriptTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // The convention has to be chosen before Init, so that what the engine registers there
        // uses it.
        Orvex::AngelScriptEngine::ForceGenericConvention(GetParam());
        engine = std::make_unique<Orvex::AppEngineAngelScript::CASAppScriptEngine>();
        // A fatal failure in SetUp makes googletest skip the test body, so tests may use the
        // engine without checking it.
        ASSERT_TRUE(engine->Init());
    }

    void TearDown() override
    {
        engine.reset();
        // The setting lives outside the fixture, so it is put back for tests that do not choose
        // one themselves.
        Orvex::AngelScriptEngine::ForceGenericConvention(false);
    }

    // Fill the model first: the globals are made from what the dictionary holds at this point. The
    // sections argument is extra script code, for example variables that must last from one Run to
    // the next. The assertions return from this helper alone, so a test goes on even when a step
    // failed.
    void BuildModel(const char* sections = nullptr)
    {
        ASSERT_TRUE(engine->PreCompile(model.dictionary, &log)) << AllMessages();
        ASSERT_TRUE(engine->BuildScriptModel(model.dictionary));
        if (sections != nullptr)
        {
            ASSERT_TRUE(engine->AddSectionFromMemory("model", sections, &log, 0)) << AllMessages();
        }
        ASSERT_TRUE(engine->Build(&log)) << AllMessages();
        // Warnings are allowed; only messages of type 0 stop here.
        ASSERT_EQ(ErrorCount(), 0) << AllMessages();
    }

    // Reports failure only through its result, so the caller has to check it.
    bool Run(const std::string& code) { return engine->GetEngine().Execute(code.c_str(), &log); }

    double Number(const std::string& code)
    {
        // If the script fails before it returns, this unlikely number reaches the comparison in
        // the test, which then fails too.
        double result = -12345.0;
        EXPECT_TRUE(engine->GetEngine().ExecuteTyped(code.c_str(), &result, AngelScript::asTYPEID_DOUBLE, &log))
            << code << "\n"
            << AllMessages();
        return result;
    }

    // A script that cannot run is recorded as a failure here, so an EXPECT_FALSE around the call
    // does not pass unnoticed on the false it gets.
    bool Check(const std::string& code)
    {
        bool result = false;
        const bool ran = engine->GetEngine().ExecuteTyped(code.c_str(), &result, AngelScript::asTYPEID_BOOL, &log);
        EXPECT_TRUE(ran) << code << "\n" << AllMessages();
        return ran && result;
    }

    // Failure is returned as text instead of being recorded, so a comparison in the test prints
    // the log.
    std::string Text(const std::string& code)
    {
        char* text = nullptr;
        if (!engine->GetEngine().ExecuteToText(code.c_str(), text, &log))
            return "<failed>\n" + AllMessages();
        std::string result = text;
        delete[] text;
        return result;
    }

    // The log gathers messages until it is cleared, so the number covers everything since then,
    // not just the last script.
    int ErrorCount() const
    {
        int errors = 0;
        for (std::int32_t i = 0; i < log.GetMessageCount(); ++i)
            errors += log.GetMessageType(i) == 0 ? 1 : 0;
        return errors;
    }

    std::string AllMessages() const
    {
        std::string all;
        for (std::int32_t i = 0; i < log.GetMessageCount(); ++i)
            all += std::to_string(log.GetMessageType(i)) + " " + log.GetMessageText(i) + "\n";
        return all;
    }

    CTestModel model;
    Orvex::CoreUtilities::CMemMessageLog log;
    // Declared last, so that it is destroyed before the log and the model even without the reset
    // in TearDown.
    std::unique_ptr<Orvex::AppEngineAngelScript::CASAppScriptEngine> engine;
};

} // namespace OrvexTest

// Runs the suite once with false and once with true. A suite derived from another needs its own
// use of the macro, because googletest does not inherit instantiations.
#define HALVANE_APP_SCRIPT_CONVENTIONS(suite)                                                                          \
    INSTANTIATE_TEST_SUITE_P(Conventions, suite, ::testing::Bool(), ::OrvexTest::ConventionName)
