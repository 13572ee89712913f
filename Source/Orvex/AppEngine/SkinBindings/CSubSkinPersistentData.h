#pragma once

#include "Orvex/AppEngine/SkinModel/CModelState.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <cstdint>

namespace Orvex::AppEngine
{

// Which document a persistent sub-skin shows (a file path or inline markup)
// and the saved state of its model: the value of "<id>.persistent_data" in
// the enclosing model's presets and plug-in state. Registered with the object
// factory so that reading a saved state can create it. One thread at a time.
class CSubSkinPersistentData final : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr std::int32_t kSourceFile = 0;
    static constexpr std::int32_t kSourceString = 1;

    CSubSkinPersistentData() = default;
    CSubSkinPersistentData(const CSubSkinPersistentData& other) = default;
    CSubSkinPersistentData& operator=(const CSubSkinPersistentData& other) = default;

    std::int32_t GetSourceType() const { return m_sourceType; }
    void SetSourceType(std::int32_t type) { m_sourceType = type; }
    const char* GetSource() const { return m_source.GetString(); }
    void SetSource(const char* source) { m_source = source; }
    const CModelState& GetState() const { return m_state; }
    CModelState& GetState() { return m_state; }

    // Itself for exactly its class GUID, null otherwise.
    const void* GetObject(const char* key) const override;
    void* GetObject(const char* key) override;
    // "srcType" ("file" or "string"), "src" and the object "state"; false
    // when any write failed or the source type is neither.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // "srcType" sets the type only when it is "file" or "string"; true when
    // all three were read, else the stream's verdict on a partial read (an
    // incremental stream accepts one).
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
    const char* GetClassGUID() const override { return Runtime::GUIDs::Class::CSubSkinPersistentData; }
    IDynamicPropertyValue* Clone() const override { return new CSubSkinPersistentData(*this); }
    // Same class, source type, source and saved state.
    bool IsEqual(const IDynamicPropertyValue& other) const override;

    static const char* GetStaticTypeName() { return "CSubSkinPersistentData"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CSubSkinPersistentData; }

private:
    std::int32_t m_sourceType = kSourceFile;
    Core::CCharString m_source;
    CModelState m_state;
};

} // namespace Orvex::AppEngine
