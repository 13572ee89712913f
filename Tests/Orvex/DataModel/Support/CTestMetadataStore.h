#pragma once

#include "Orvex/Containers/TStdConstValueIterator.h"
#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/Serialization/ModelValueDeSerializer.h"
#include "Orvex/DataModel/Serialization/ModelValueSerializer.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/IValueDeSerialize.h"
#include "Orvex/Serialization/IValueSerializable.h"
#include "Orvex/Serialization/IValueSerialize.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace OrvexTest::DataModelSupport
{

// A metadata store for tests: the named-objects factory that an info's
// GetMetadata returns. Items are registered as (item name, interface GUID) ->
// a function making a new object; GetNames walks the item names in the order
// of their first registration.
//
// AddParam / AddString make a live parameter or string item (kept by the
// store; Param / String give it back) and register for it:
//   IConstCaptureParam / IConstCaptureString -> a new snapshot copy (same info
//                                               and value),
//   IValueSerialize                          -> a new ModelValueSerializer
//                                               over the live item,
//   IValueSerializable, IValueDeSerialize    -> a new ModelValueDeSerializer
//                                               over the live item (reading
//                                               changes the live item),
//   IConstObjectInfo                         -> a new copy of its info.
// AddParam(name, item) / AddString(name, item) do the same over an item the
// test owns (it must outlive the store and its clones).
//
// Every object handed out is new and goes back through DestroyObject with the
// GUID it was asked for (or is deleted through that interface). Clones share
// the items, so an info that clones its metadata still reaches the same live
// items. Counters of objects made and destroyed let tests check for leaks.
class CTestMetadataStore : public Orvex::Runtime::IClonableNamedObjectsFactory
{
public:
    using ParamItem = Orvex::DataModel::Objects::CCaptureParam;
    using StringItem = Orvex::DataModel::Objects::CCaptureString;

    CTestMetadataStore() : m_state(std::make_shared<State>()) {}

    // Registers a maker for the item as the interface T under its GUID. A GUID
    // always names one interface: its objects are destroyed as T.
    template <typename T>
    void Register(const std::string& itemName, const std::string& interfaceGUID, std::function<T*()> make)
    {
        State& state = *m_state;
        if (std::find(state.names.begin(), state.names.end(), itemName) == state.names.end())
            state.names.push_back(itemName);
        state.makers[{itemName, interfaceGUID}] = [make]() -> void* { return static_cast<void*>(make()); };
        state.destroyers[interfaceGUID] = [](void* object) { delete static_cast<T*>(object); };
    }

    // A live parameter item with an unclamped real range [min, max]; the
    // value is set silently.
    ParamItem& AddParam(const std::string& name, double value, double defaultValue = 0.0, double min = 0.0,
                        double max = 1.0)
    {
        auto item = std::make_shared<ParamItem>();
        item->SetClamp(false);
        item->GetEditableInfo() =
            Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, min, max, defaultValue);
        item->GetEditableInfo().SetName(name.c_str());
        item->LockedSetValue(value);
        m_state->params.push_back(item);
        AddParam(name, *item);
        return *item;
    }

    ParamItem& AddParam(const std::string& name, ParamItem& item)
    {
        namespace GUIDs = Orvex::Runtime::GUIDs;
        using Orvex::DataModel::ICaptureParam;
        using Orvex::DataModel::IConstCaptureParam;
        ParamItem* live = &item;
        Register<IConstCaptureParam>(name, GUIDs::TypeGUID::IConstCaptureParam, [live]() {
            auto* copy = new ParamItem();
            copy->SetClamp(false);
            copy->GetEditableInfo() = live->GetInfo();
            copy->LockedSetValue(live->GetValue());
            return static_cast<IConstCaptureParam*>(copy);
        });
        RegisterSerialisers<IConstCaptureParam, ICaptureParam>(name, live);
        Register<Orvex::DataModel::IConstObjectInfo>(name, GUIDs::TypeGUID::IConstObjectInfo, [live]() {
            return static_cast<Orvex::DataModel::IConstObjectInfo*>(
                new Orvex::DataModel::Objects::CParamInfo(live->GetInfo()));
        });
        return item;
    }

    // A live string item whose info has the given default text.
    StringItem& AddString(const std::string& name, const std::string& text, const std::string& defaultText = {})
    {
        auto item = std::make_shared<StringItem>();
        item->GetEditableInfo().SetDefault(defaultText.c_str());
        item->GetEditableInfo().SetName(name.c_str());
        item->LockedSetValue(text.c_str());
        m_state->strings.push_back(item);
        AddString(name, *item);
        return *item;
    }

    StringItem& AddString(const std::string& name, StringItem& item)
    {
        namespace GUIDs = Orvex::Runtime::GUIDs;
        using Orvex::DataModel::ICaptureString;
        using Orvex::DataModel::IConstCaptureString;
        StringItem* live = &item;
        Register<IConstCaptureString>(name, GUIDs::TypeGUID::IConstCaptureString, [live]() {
            auto* copy = new StringItem(live->GetValue());
            copy->GetEditableInfo() = live->GetInfo();
            return static_cast<IConstCaptureString*>(copy);
        });
        RegisterSerialisers<IConstCaptureString, ICaptureString>(name, live);
        Register<Orvex::DataModel::IConstObjectInfo>(name, GUIDs::TypeGUID::IConstObjectInfo, [live]() {
            return static_cast<Orvex::DataModel::IConstObjectInfo*>(
                new Orvex::DataModel::Objects::CStringInfo(live->GetInfo()));
        });
        return item;
    }

    // The live items made by AddParam / AddString (null when absent).
    ParamItem* Param(const std::string& name) const
    {
        for (const auto& item : m_state->params)
            if (name == item->GetInfo().GetName())
                return item.get();
        return nullptr;
    }
    StringItem* String(const std::string& name) const
    {
        for (const auto& item : m_state->strings)
            if (name == item->GetInfo().GetName())
                return item.get();
        return nullptr;
    }

    int CreatedCount() const { return m_state->created; }
    // The item names of every CreateObject call, in order (shared by clones).
    const std::vector<std::string>& Requests() const { return m_state->requests; }
    int DestroyedCount() const { return m_state->destroyed; }

    void* CreateObject(const char* name, const char* interfaceGUID, Orvex::System::IThreadInvoker*) override
    {
        if (name == nullptr || interfaceGUID == nullptr)
            return nullptr;
        m_state->requests.push_back(name);
        const auto found = m_state->makers.find({name, interfaceGUID});
        if (found == m_state->makers.end())
            return nullptr;
        void* object = found->second();
        if (object != nullptr)
            ++m_state->created;
        return object;
    }

    bool DestroyObject(void* object, const char* interfaceGUID) override
    {
        if (interfaceGUID == nullptr)
            return false;
        const auto found = m_state->destroyers.find(interfaceGUID);
        if (found == m_state->destroyers.end())
            return false;
        if (object != nullptr)
        {
            found->second(object);
            ++m_state->destroyed;
        }
        return true;
    }

    Orvex::Containers::IConstValueIterator<const char*>* GetNames() override
    {
        return new Orvex::Containers::TStdConstValueIterator<const char*, std::vector<std::string>, NameText>(
            m_state->names);
    }

    Orvex::Runtime::IClonableNamedObjectsFactory* Clone() const override { return new CTestMetadataStore(m_state); }

private:
    struct NameText
    {
        const char* operator()(const std::string& name) const { return name.c_str(); }
    };

    struct State
    {
        std::vector<std::string> names;
        std::map<std::pair<std::string, std::string>, std::function<void*()>> makers;
        std::map<std::string, std::function<void(void*)>> destroyers;
        std::vector<std::shared_ptr<ParamItem>> params;
        std::vector<std::shared_ptr<StringItem>> strings;
        std::vector<std::string> requests;
        int created = 0;
        int destroyed = 0;
    };

    explicit CTestMetadataStore(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    template <typename IConstItem, typename IItem, typename TLive>
    void RegisterSerialisers(const std::string& name, TLive* live)
    {
        namespace GUIDs = Orvex::Runtime::GUIDs;
        using Orvex::Serialization::IValueDeSerialize;
        using Orvex::Serialization::IValueSerializable;
        using Orvex::Serialization::IValueSerialize;
        using Orvex::Serialization::ModelValueDeSerializer;
        using Orvex::Serialization::ModelValueSerializer;
        Register<IValueSerialize>(name, GUIDs::Interface::IValueSerialize, [live]() {
            return static_cast<IValueSerialize*>(new ModelValueSerializer<IConstItem>(live));
        });
        Register<IValueSerializable>(name, GUIDs::Interface::IValueSerializable, [live]() {
            return static_cast<IValueSerializable*>(new ModelValueDeSerializer<IItem>(live));
        });
        Register<IValueDeSerialize>(name, GUIDs::Interface::IValueDeSerialize, [live]() {
            return static_cast<IValueDeSerialize*>(new ModelValueDeSerializer<IItem>(live));
        });
    }

    std::shared_ptr<State> m_state;
};

} // namespace OrvexTest::DataModelSupport
