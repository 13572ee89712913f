#pragma once

#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/DataModel/Objects/IDelayedPropertyValue.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlBaseDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerialize.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace OrvexTest::Serializers
{

namespace Objects = Orvex::DataModel::Objects;

// A property value holding a stored number and an unstored origin tag (kept by
// Clone only), so a test can tell "read into a copy" from "made anew".
// Kind 0 and 1 are two classes of the same shape; kind 2 fails every read;
// kind 3 also loads in the background (IDelayedPropertyValue, see
// CDelayedHub).
template <int Kind>
class TNumberValue : public virtual Objects::IDynamicPropertyValue, public virtual Objects::IDelayedPropertyValue
{
public:
    explicit TNumberValue(double number = 0.0, int origin = 0) : number(number), origin(origin) {}

    static const char* GetStaticTypeName() { return "TNumberValue"; }
    static const char* GetStaticTypeGUID()
    {
        static const char* const kGUIDs[] = {
            "{6D1F0A42-3B7C-4E95-A1D8-0C2B4E6F8A01}",
            "{6D1F0A42-3B7C-4E95-A1D8-0C2B4E6F8A02}",
            "{6D1F0A42-3B7C-4E95-A1D8-0C2B4E6F8A03}",
            "{6D1F0A42-3B7C-4E95-A1D8-0C2B4E6F8A04}",
        };
        return kGUIDs[Kind];
    }

    const void* GetObject(const char* key) const override { return const_cast<TNumberValue*>(this)->GetObject(key); }
    void* GetObject(const char* key) override
    {
        if (key == nullptr)
            return nullptr;
        if (std::strcmp(key, GetStaticTypeGUID()) == 0)
            return this;
        if (Kind == 3 && std::strcmp(key, Orvex::Runtime::GUIDs::Interface::IDelayedPropertyValue) == 0)
            return static_cast<Objects::IDelayedPropertyValue*>(this);
        return nullptr;
    }
    const char* GetClassGUID() const override { return GetStaticTypeGUID(); }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteDouble("number", number);
    }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        if (Kind == 2)
            return false;
        return stream.ReadDouble("number", number) || stream.IsIncremental();
    }
    IDynamicPropertyValue* Clone() const override { return new TNumberValue(number, origin); }
    bool IsEqual(const IDynamicPropertyValue& other) const override
    {
        const auto* same = static_cast<const TNumberValue*>(other.GetObject(GetStaticTypeGUID()));
        return same != nullptr && same->number == number && same->origin == origin;
    }

    Orvex::Core::IDisconnect* ConnectHandler(Orvex::Core::TIArgCommand<IDynamicPropertyValue*>& handler) override;
    bool IsLoading() const override { return true; }

    double number;
    int origin;
};

using CNumberValue = TNumberValue<0>;
using COtherNumberValue = TNumberValue<1>;
using CUnreadableValue = TNumberValue<2>;
using CDelayedValue = TNumberValue<3>;

// Where background-loading values keep their connected handler: the test
// finishes the "load" by executing it. A connection outlives the value it came
// from, as the real background loaders' do.
struct CDelayedHub
{
    static CDelayedHub& Get()
    {
        static CDelayedHub hub;
        return hub;
    }
    void Reset() { *this = CDelayedHub(); }

    Orvex::Core::TIArgCommand<Objects::IDynamicPropertyValue*>* handler = nullptr;
    int connections = 0;
    int disconnections = 0;
};

class CDelayedConnection : public Orvex::Core::IDisconnect
{
public:
    ~CDelayedConnection() override { Disconnect(); }
    void Disconnect() override
    {
        if (m_connected)
        {
            m_connected = false;
            CDelayedHub::Get().handler = nullptr;
            ++CDelayedHub::Get().disconnections;
        }
    }

private:
    bool m_connected = true;
};

template <int Kind>
Orvex::Core::IDisconnect* TNumberValue<Kind>::ConnectHandler(Orvex::Core::TIArgCommand<IDynamicPropertyValue*>& handler)
{
    CDelayedHub::Get().handler = &handler;
    ++CDelayedHub::Get().connections;
    return new CDelayedConnection();
}

// Writes a memory object's values themselves (not its serialisable form)
// into a sub-node, to build records by hand.
class CValuesOf : public Orvex::Serialization::ISerialize
{
public:
    explicit CValuesOf(const Orvex::Serialization::CMemDataObject& values) : m_values(values) {}
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        return m_values.WriteValuesTo(stream);
    }

private:
    const Orvex::Serialization::CMemDataObject& m_values;
};

// An XML document and an incremental stream over its root element.
class CIncrementalXml
{
public:
    CIncrementalXml()
        : document("State", Orvex::Serialization::CXmlBaseDataObject::kAttributeMode),
          stream(document.GetDocument().RootElement(), Orvex::Serialization::CXmlBaseDataObject::kAttributeMode,
                 nullptr, true)
    {
    }

    Orvex::Serialization::CXmlDataObject document;
    Orvex::Serialization::CXmlBaseDataObject stream;
};

} // namespace OrvexTest::Serializers
