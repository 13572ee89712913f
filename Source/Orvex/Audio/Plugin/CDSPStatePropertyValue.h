#pragma once

#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CXmlDataObject.h"

namespace Orvex::Audio::Plugin
{

// A copy of a filter's internal state as a custom property value: an XML
// document (root "Root") stored as the string "data". GetObject answers the
// document's read stream for kReadStreamKey and its write stream for
// kWriteStreamKey.
class CDSPStatePropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr const char* kReadStreamKey = "{1DADCCFF-B8D2-4C7D-9AAD-952FAAA2269E}";
    static constexpr const char* kWriteStreamKey = "{CD005E7F-EAE4-446C-9C58-0792258FEE3A}";
    static const char* GetStaticTypeName() { return "CDSPStatePropertyValue"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CDSPStatePropertyValue; }

    CDSPStatePropertyValue();
    CDSPStatePropertyValue(const CDSPStatePropertyValue& other);
    CDSPStatePropertyValue& operator=(const CDSPStatePropertyValue&) = delete;
    ~CDSPStatePropertyValue() override;

    IDynamicPropertyValue* Clone() const override;
    // Equal documents print the same text.
    bool IsEqual(const IDynamicPropertyValue& other) const override;
    const void* GetObject(const char* key) const override;
    void* GetObject(const char* key) override;
    const char* GetClassGUID() const override { return GetStaticTypeGUID(); }
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // A "data" text that does not parse leaves an empty document; a missing
    // "data" clears it on a complete stream and keeps it on a partial one.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    Serialization::CXmlDataObject& GetDocument() { return m_document; }

private:
    void ResetDocument();
    Serialization::CXmlDataObject m_document;
};

} // namespace Orvex::Audio::Plugin
