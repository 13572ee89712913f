#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/CObjectsGroup.h"
#include "Orvex/DataModel/ICollection.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"
#include "Orvex/DataModel/Objects/CMTSharedMetadata.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/GenericPropertyValueWrapper.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInit.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInitFactory.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest::SkinModelSupport
{

namespace Objects = Orvex::DataModel::Objects;

// A collection double: SetCount clamps to [0, max] and calls the resize
// handler with the old and new counts, which adds or removes the objects of
// the items. Counts every SetCount.
class CTestCollection : public Orvex::DataModel::ICollection
{
public:
    explicit CTestCollection(std::int32_t max = 1 << 20) : m_max(max) {}

    std::int32_t GetCount() const override { return m_count; }
    void SetCount(std::int32_t count) override
    {
        ++m_setCountCalls;
        const std::int32_t old = m_count;
        m_count = std::clamp(count, 0, m_max);
        if (m_count != old && m_onResize)
            m_onResize(old, m_count);
    }
    void Disconnect() override {}
    Orvex::Core::TIArgEventProvider<int>& GetCountChangingEvent() const override { return m_countChanging; }
    Orvex::Core::IEventProvider& GetItemsChangedEvent() const override { return m_itemsChanged; }
    Orvex::DataModel::ICollectionItem* GetItem(int) const override { return nullptr; }
    bool Precompile() override { return true; }

    void OnResize(std::function<void(std::int32_t, std::int32_t)> handler) { m_onResize = std::move(handler); }
    int SetCountCalls() const { return m_setCountCalls; }

private:
    std::int32_t m_max;
    std::int32_t m_count = 0;
    int m_setCountCalls = 0;
    std::function<void(std::int32_t, std::int32_t)> m_onResize;
    mutable Orvex::Core::TArgEventProvider<int> m_countChanging;
    mutable Orvex::Core::CEventProvider m_itemsChanged;
};

// What the recording initialisers saw, in order: "connect <property name>"
// and "execute" (with the value, which is not kept).
struct CInitLog
{
    std::vector<std::string> events;
    std::vector<const Objects::IDynamicPropertyValue*> values;
    // Whether each executed value already held a function when prepared.
    std::vector<bool> valueFilled;
};

class CRecordingInit : public Objects::ICustomPropertyInit
{
public:
    explicit CRecordingInit(CInitLog& log) : m_log(log) {}
    void Connect(const Objects::IConstCustomPropertyInfo& info) override
    {
        m_log.events.push_back(std::string("connect ") + info.GetName());
    }
    void Execute(Objects::IDynamicPropertyValue* value) override
    {
        m_log.events.emplace_back("execute");
        m_log.values.push_back(value);
        const auto* wrapper = dynamic_cast<const Objects::GenericPropertyValueWrapper<Orvex::Math::IFunction>*>(value);
        m_log.valueFilled.push_back(wrapper != nullptr && wrapper->GetFunction() != nullptr);
    }

private:
    CInitLog& m_log;
};

class CRecordingInitFactory : public Objects::ICustomPropertyInitFactory
{
public:
    Objects::ICustomPropertyInit* Create() override
    {
        ++created;
        return new CRecordingInit(log);
    }
    int created = 0;
    CInitLog log;
};

// The entry names of a model state's list, in order.
template <typename TEntry>
std::vector<std::string> Names(const std::list<TEntry>& list)
{
    std::vector<std::string> names;
    for (const TEntry& entry : list)
        names.emplace_back(entry.GetName());
    return names;
}

// A property value holding a constant function: a registered class whose
// content is the function's own values.
inline Objects::GenericPropertyValueWrapper<Orvex::Math::IFunction> PropertyValue(double constant)
{
    const Orvex::Math::CConstantFunction function(constant);
    return Objects::GenericPropertyValueWrapper<Orvex::Math::IFunction>(&function);
}

// The constant of a property value made by PropertyValue (NaN otherwise).
inline double PropertyConstant(const Objects::IDynamicPropertyValue& value)
{
    const auto* wrapper = dynamic_cast<const Objects::GenericPropertyValueWrapper<Orvex::Math::IFunction>*>(&value);
    const Orvex::Math::IFunction* function = wrapper != nullptr ? wrapper->GetFunction() : nullptr;
    return function != nullptr ? function->Evaluate(0.0) : std::nan("");
}

// A model's persistent objects by id, as a skin model's dictionary of
// persistent objects holds them: every kind, made through the dynamic object
// builder with the process-wide policy. The model owns the objects; the
// dictionary owns their dynamic objects.
class CStateTestModel
{
public:
    explicit CStateTestModel(Objects::ICustomPropertyInitFactory* initFactory = nullptr)
        : m_builder(Orvex::Serialization::GetDefaultPersistencyPolicy(), initFactory, nullptr)
    {
    }

    ~CStateTestModel()
    {
        // Groups let go of their members before the dynamic objects go.
        for (const auto& group : m_groups)
            group->Disconnect();
        m_objects.Clear();
    }

    CStateTestModel(const CStateTestModel&) = delete;
    CStateTestModel& operator=(const CStateTestModel&) = delete;

    Orvex::Runtime::CDynamicObjectsDictionary& Objects() { return m_objects; }

    // A real parameter in [0, 100] with default 50, at its default.
    Objects::CCaptureParam& AddParam(const std::string& id, Objects::CMTSharedMetadata* metadata = nullptr)
    {
        auto& param = Keep(m_params);
        param.GetEditableInfo() = Objects::CParamInfo(Objects::kParamReal, 0.0, 100.0, 50.0);
        param.GetEditableInfo().SetName(id.c_str());
        if (metadata != nullptr)
            param.GetEditableInfo().SetMetadata(metadata, true);
        param.SetValue(50.0);
        m_objects.AddObject(id.c_str(), m_builder.CreateParamObject(&param, false, 0), 1);
        return param;
    }

    // Defaults: the constant 0.
    Objects::CCaptureCurve& AddCurve(const std::string& id)
    {
        auto& curve = Keep(m_curves);
        curve.GetEditableInfo().SetName(id.c_str());
        m_objects.AddObject(id.c_str(), m_builder.CreateCurveObject(&curve, false, 0), 1);
        return curve;
    }

    Objects::CCaptureSurface& AddSurface(const std::string& id)
    {
        auto& surface = Keep(m_surfaces);
        surface.GetEditableInfo().SetName(id.c_str());
        m_objects.AddObject(id.c_str(), m_builder.CreateSurfaceObject(&surface, false, 0), 1);
        return surface;
    }

    // Default text "default".
    Objects::CCaptureString& AddString(const std::string& id)
    {
        auto& text = Keep(m_strings);
        text.GetEditableInfo().SetName(id.c_str());
        text.GetEditableInfo().SetDefault("default");
        text.SetValue("default");
        m_objects.AddObject(id.c_str(), m_builder.CreateStringObject(&text, false, 0), 1);
        return text;
    }

    // Default: the empty value.
    Objects::CCaptureCustomProperty& AddProperty(const std::string& id)
    {
        m_properties.push_back(std::make_unique<Objects::CCaptureCustomProperty>());
        auto& property = *m_properties.back();
        property.GetEditableInfo().SetName(id.c_str());
        m_objects.AddObject(id.c_str(), m_builder.CreateCustomPropertyObject(&property, false, 0), 1);
        return property;
    }

    // A group under the id, whose members are the named objects of the model
    // under the same names.
    Orvex::DataModel::CObjectsGroup& AddGroup(const std::string& id, const std::vector<std::string>& members = {})
    {
        m_groups.push_back(std::make_unique<Orvex::DataModel::CObjectsGroup>());
        auto& group = *m_groups.back();
        group.GetEditableInfo().SetName(id.c_str());
        for (const std::string& member : members)
            group.AddObject(member.c_str(), m_objects.GetObject(member.c_str()));
        m_objects.AddObject(id.c_str(), m_builder.CreateObjectsGroupObject(&group, false, 0), 1);
        return group;
    }

    // A collection whose items each hold one parameter, id[i].v, added and
    // removed as the count changes.
    CTestCollection& AddCollection(const std::string& id, std::int32_t max = 1 << 20)
    {
        m_collections.push_back(std::make_unique<CTestCollection>(max));
        auto& collection = *m_collections.back();
        collection.OnResize([this, id](std::int32_t from, std::int32_t to) {
            for (std::int32_t i = to; i < from; ++i)
                m_objects.RemoveObject(ItemId(id, i).c_str());
            for (std::int32_t i = from; i < to; ++i)
                AddParam(ItemId(id, i));
        });
        m_objects.AddObject(id.c_str(), m_builder.CreateCollectionObject(&collection, false, 0), 1);
        return collection;
    }

    static std::string ItemId(const std::string& collection, std::int32_t index)
    {
        return collection + "[" + std::to_string(index) + "].v";
    }

    // The parameter under the id (a dictionary object offering ICaptureParam),
    // or null.
    Orvex::DataModel::ICaptureParam* Param(const std::string& id)
    {
        Orvex::Runtime::IDynamicObject* object = m_objects.GetObject(id.c_str());
        return object != nullptr ? static_cast<Orvex::DataModel::ICaptureParam*>(
                                       object->GetObject(Orvex::Runtime::GUIDs::TypeGUID::ICaptureParam))
                                 : nullptr;
    }

private:
    template <typename T>
    T& Keep(std::vector<std::unique_ptr<T>>& objects)
    {
        objects.push_back(std::make_unique<T>());
        return *objects.back();
    }

    Orvex::DataModel::CDynamicObjectBuilder m_builder;
    std::vector<std::unique_ptr<Objects::CCaptureParam>> m_params;
    std::vector<std::unique_ptr<Objects::CCaptureCurve>> m_curves;
    std::vector<std::unique_ptr<Objects::CCaptureSurface>> m_surfaces;
    std::vector<std::unique_ptr<Objects::CCaptureString>> m_strings;
    std::vector<std::unique_ptr<Objects::CCaptureCustomProperty>> m_properties;
    std::vector<std::unique_ptr<Orvex::DataModel::CObjectsGroup>> m_groups;
    std::vector<std::unique_ptr<CTestCollection>> m_collections;
    // Declared last: destroyed first, before the objects its entries point to.
    Orvex::Runtime::CDynamicObjectsDictionary m_objects;
};

// A model with every kind of persistent object, as the state tests, the fuzz
// target and the benchmark use it: two parameters, two curves, a surface, a
// text, a custom property, a collection of at most 8 items (2 to begin with)
// and a group holding a parameter and itself.
struct CEveryKindModel
{
    CStateTestModel model;
    Objects::CCaptureParam& gain = model.AddParam("gain");
    Objects::CCaptureParam& mix = model.AddParam("mix");
    Objects::CCaptureCurve& shape = model.AddCurve("shape");
    Objects::CCaptureCurve& pad = model.AddCurve("pad");
    Objects::CCaptureSurface& map = model.AddSurface("map");
    Objects::CCaptureString& title = model.AddString("title");
    Objects::CCaptureCustomProperty& blob = model.AddProperty("blob");
    CTestCollection& items = model.AddCollection("items", 8);
    Orvex::DataModel::CObjectsGroup& bus = model.AddGroup("bus", {"gain"});

    CEveryKindModel()
    {
        bus.AddObject("self", model.Objects().GetObject("bus"));
        items.SetCount(2);
    }

    // Every value away from its default, derived from base.
    void Set(double base)
    {
        gain.SetValue(base);
        mix.SetValue(base + 1);
        shape.SetValue(Orvex::Math::CConstantFunction(base + 2));
        pad.SetValue(Orvex::Math::CConstantFunction(base + 3));
        map.SetValue(Orvex::Math::CConstantBinaryFunction(base + 4));
        title.SetValue(std::to_string(base).c_str());
        blob.SetValue(PropertyValue(base + 5));
    }

    // The values (not the item count) in one line, to compare whole models.
    std::string Values() const
    {
        return std::to_string(gain.GetValue()) + " " + std::to_string(mix.GetValue()) + " " +
               std::to_string(shape.GetValue().Evaluate(0.0)) + " " + std::to_string(pad.GetValue().Evaluate(0.0)) +
               " " + std::to_string(map.GetValue().Evaluate(0.0, 0.0)) + " " + title.GetValue() + " " +
               std::to_string(PropertyConstant(blob.GetValue()));
    }
};

} // namespace OrvexTest::SkinModelSupport
