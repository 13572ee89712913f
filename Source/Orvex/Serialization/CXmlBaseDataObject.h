#pragma once

#include "Orvex/Serialization/IReadWriteDataStream.h"

#include <cstddef>
#include <cstdint>

namespace tinyxml2
{
class XMLElement;
}

namespace Orvex::Serialization
{

// A data object over one element of a tinyxml2 document. Values are stored as
// texts (ValueText) by the storage mode, fixed at construction and passed on
// to every sub-object:
// - kAttributeMode (0): a plain value is an attribute of the element, an
//   object a child element named after it. Every document of the system uses
//   this mode.
// - kElementMode (1): every value is a child element named after it, its text
//   the only child.
// - kTypedElementMode (2): every value is a child element named after its
//   kind ("STRING", "DATA", "INTEGER", "INTEGER64", "FLOAT", "DOUBLE",
//   "BOOL", "OBJECT") whose attribute "name" holds the value's name.
// In modes 0 and 1 names must be XML names as tinyxml2 reads them (a letter,
// '_', ':' or a byte >= 0x80 first, then also digits, '.' and '-'); a write
// under another name fails, since the document would not load again. Mode 2
// takes any name. The element and the attributes table are not owned; an
// object without element (after a failed load) or with an unknown mode fails
// every read and write. Belongs to one thread.
class CXmlBaseDataObject : public IReadWriteDataStream
{
public:
    static constexpr std::int32_t kAttributeMode = 0;
    static constexpr std::int32_t kElementMode = 1;
    static constexpr std::int32_t kTypedElementMode = 2;

    CXmlBaseDataObject(tinyxml2::XMLElement* element, std::int32_t mode,
                       const Containers::IConstNamedAttributes* attributes, bool incremental);
    ~CXmlBaseDataObject() override;

    CXmlBaseDataObject(const CXmlBaseDataObject&) = delete;
    CXmlBaseDataObject& operator=(const CXmlBaseDataObject&) = delete;

    // Mode 0: an attribute or a child element of that name; modes 1 and 2: a
    // child element found by the mode's lookup.
    virtual bool HasValue(const char* name) const;
    // Mode 0 deletes the attribute and the first child element of that name;
    // modes 1 and 2 the first child element found by the lookup. True also
    // when nothing was there; false without element or for a null or empty
    // name.
    virtual bool RemoveValue(const char* name);
    // Deletes every child node, and in mode 0 every attribute too.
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
    // Mode 0, a name that exists only as a child element: the new-array form
    // gives null and size 0, the caller-buffer form leaves the size as it is;
    // both succeed.
    bool ReadBytes(const char* name, void* buffer, std::size_t& size) const override;
    const Containers::IConstNamedAttributes* GetAttributes() const override;

    // IWriteDataStream. The child element of WriteObject stays in place also
    // when SerializeTo fails.
    bool WriteObject(const char* name, const ISerialize& serializer) override;
    bool WriteBytes(const char* name, const void* data, std::size_t size) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteDouble(const char* name, double value) override;
    bool WriteFloat(const char* name, float value) override;
    bool WriteInt64(const char* name, std::int64_t value) override;
    bool WriteInt(const char* name, std::int32_t value) override;
    bool WriteBool(const char* name, bool value) override;

    // True when tinyxml2 would read the name back as an element or attribute
    // name; false for null and "".
    static bool IsXmlName(const char* name);

    // The table is not owned and must outlive the object and its sub-objects.
    void SetAttributes(const Containers::IConstNamedAttributes* attributes);
    std::int32_t GetMode() const { return m_mode; }

protected:
    // The element when the object can be used: set and the mode known.
    tinyxml2::XMLElement* GetElement() const;
    void SetElement(tinyxml2::XMLElement* element) { m_element = element; }

private:
    tinyxml2::XMLElement* FindChild(const char* name) const;
    // The text of a plain value for the numeric reads: mode 0 the attribute
    // only, modes 1 and 2 the text of the found child. Null when none.
    const char* FindNumberText(const char* name) const;
    // The text of a value for the string and byte reads; "" when the value
    // exists without text, null when it does not exist.
    const char* FindAnyText(const char* name) const;
    // Mode 0: the name exists only as a child element, without an attribute.
    bool IsChildOnly(const char* name) const;
    // The new-array byte reads: a child-only name of mode 0 reads as null.
    template <typename TSize>
    bool ReadNewBytes(const char* name, unsigned char*& data, TSize& size) const;
    bool CanWrite(const char* name) const;
    bool StoreText(const char* name, const char* kindName, const char* text);

    tinyxml2::XMLElement* m_element;
    std::int32_t m_mode;
    const Containers::IConstNamedAttributes* m_attributes;
    bool m_incremental;
};

} // namespace Orvex::Serialization
