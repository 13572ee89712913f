#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Serialization/CIniDocument.h"
#include "Orvex/Serialization/IReadWriteDataStream.h"

#include <cstddef>
#include <cstdint>

namespace Orvex::Serialization
{

// A data object over one section of an INI document. A value N is the key N
// of the object's section S; the sub-object N is the section "S/N", or "N"
// when S is empty (the keys before the first section header). Section and key
// names match without regard to ASCII letter case. Strings are stored with
// XML entities and character references (as XmlEscape, plus every ampersand
// and the spaces at either end) and decoded when read, so control characters,
// quotes, ampersands, angle brackets and edge spaces never reach the file as
// they are; numbers use the text form of ValueText, bytes are Base64. Never incremental, never any
// context attributes. The document is not owned. Belongs to one thread.
class CIniBaseDataObject : public IReadWriteDataStream
{
public:
    // Writes nothing: a section is created with its first key.
    CIniBaseDataObject(const char* parentSection, const char* name, CIniDocument* document);
    ~CIniBaseDataObject() override;

    CIniBaseDataObject(const CIniBaseDataObject&) = delete;
    CIniBaseDataObject& operator=(const CIniBaseDataObject&) = delete;

    // A key of that name with a value, or the section of the sub-object.
    virtual bool HasValue(const char* name) const;
    // Deletes the key of that name when there is one, else the section of the
    // sub-object of that name (its own keys; the sections below it stay).
    // True; false for a null or empty name.
    virtual bool RemoveValue(const char* name);
    // When the parent section holds a key with this object's name, deletes
    // that key only. Otherwise deletes the object's section and every section
    // below it ("S/..."), or every section when S is empty.
    virtual void Clear();

    // IReadDataStream
    bool IsIncremental() const override;
    bool ReadObject(const char* name, IDeSerialize& deserializer) const override;
    bool ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const override;
    bool ReadBytes(const char* name, unsigned char*& data, int& size) const override;
    bool ReadString(const char* name, char*& text) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadInt64(const char* name, std::int64_t& value) const override;
    bool ReadInt(const char* name, std::int32_t& value) const override;
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadBytes(const char* name, void* buffer, std::size_t& size) const override;
    const Containers::IConstNamedAttributes* GetAttributes() const override;

    // IWriteDataStream
    bool WriteObject(const char* name, const ISerialize& serializer) override;
    bool WriteBytes(const char* name, const void* data, std::size_t size) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteDouble(const char* name, double value) override;
    bool WriteFloat(const char* name, float value) override;
    bool WriteInt64(const char* name, std::int64_t value) override;
    bool WriteInt(const char* name, std::int32_t value) override;
    bool WriteBool(const char* name, bool value) override;

    const char* GetSection() const { return m_section.GetString(); }

private:
    Core::CCharString SubSection(const char* name) const;
    // The raw stored text of the key, or null.
    const char* FindKey(const char* name) const;
    bool StoreText(const char* name, const char* text);

    Core::CCharString m_name;
    Core::CCharString m_parentSection;
    Core::CCharString m_section;
    CIniDocument* m_document;
};

} // namespace Orvex::Serialization
