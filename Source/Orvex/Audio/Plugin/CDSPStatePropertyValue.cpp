/*
 * Wraps an XML document as a property value that can be cloned, compared, stored and exposed as
 * streams. Printed text is the common form: comparing, saving and resetting all go through
 * PrintDocument, and loading parses the text back. The streams from GetObject point into the
 * value's own document, so they are valid only as long as the value.
 */
#include "Orvex/Audio/Plugin/CDSPStatePropertyValue.h"

#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cstring>
#include <limits>
#include <memory>

namespace Orvex::Audio::Plugin
{

namespace
{
constexpr const char* kRootName = "Root";
constexpr const char* kDataKey = "data";

bool IsKey(const char* key, const char* expected)
{
    return key != nullptr && std::strcmp(key, expected) == 0;
}

// Takes ownership of the text buffer that ToText hands out; null means the document could not be
// printed.
std::unique_ptr<char[]> PrintDocument(const Serialization::CXmlDataObject& document)
{
    char* text = nullptr;
    if (!document.ToText(text))
        return nullptr;
    return std::unique_ptr<char[]>(text);
}
} // namespace

CDSPStatePropertyValue::CDSPStatePropertyValue() : m_document(kRootName, 0) {}

CDSPStatePropertyValue::CDSPStatePropertyValue(const CDSPStatePropertyValue& other)
    : IDynamicObject(), ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(), IDynamicPropertyValue(),
      m_document(other.m_document)
{
}

CDSPStatePropertyValue::~CDSPStatePropertyValue() = default;

DataModel::Objects::IDynamicPropertyValue* CDSPStatePropertyValue::Clone() const
{
    return new CDSPStatePropertyValue(*this);
}

bool CDSPStatePropertyValue::IsEqual(const IDynamicPropertyValue& other) const
{
    const auto* value = dynamic_cast<const CDSPStatePropertyValue*>(&other);
    if (value == nullptr)
        return false;
    // Comes before printing, so a value equals itself even if its document cannot be printed. Two
    // different objects that fail to print count as unequal.
    if (value == this)
        return true;
    const auto mine = PrintDocument(m_document);
    const auto theirs = PrintDocument(value->m_document);
    return mine != nullptr && theirs != nullptr && std::strcmp(mine.get(), theirs.get()) == 0;
}

const void* CDSPStatePropertyValue::GetObject(const char* key) const
{
    if (IsKey(key, kReadStreamKey))
        return static_cast<const Serialization::IReadDataStream*>(&m_document);
    return nullptr;
}

void* CDSPStatePropertyValue::GetObject(const char* key)
{
    if (IsKey(key, kReadStreamKey))
        return static_cast<Serialization::IReadDataStream*>(&m_document);
    if (IsKey(key, kWriteStreamKey))
        return static_cast<Serialization::IWriteDataStream*>(&m_document);
    return nullptr;
}

// Parses the text of a fresh document into the existing one, so stream pointers already handed out
// keep their address. If the fresh document cannot be printed, the content stays unchanged.
void CDSPStatePropertyValue::ResetDocument()
{
    const auto fresh = PrintDocument(Serialization::CXmlDataObject(kRootName, 0));
    if (fresh != nullptr)
        m_document.Parse(fresh.get(), std::numeric_limits<std::size_t>::max());
}

bool CDSPStatePropertyValue::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const auto text = PrintDocument(m_document);
    return stream.WriteString(kDataKey, text != nullptr ? text.get() : "");
}

bool CDSPStatePropertyValue::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    char* text = nullptr;
    if (stream.ReadString(kDataKey, text))
    {
        // Takes the buffer before the test, so it is freed whether or not the text parses.
        const std::unique_ptr<char[]> owned(text);
        if (text != nullptr && m_document.Parse(text, std::numeric_limits<std::size_t>::max()))
            return true;
        ResetDocument();
    }
    else if (!stream.IsIncremental())
        ResetDocument();
    // Reached when no text was taken over: a partial stream still reports success, a complete one
    // reports failure.
    return stream.IsIncremental();
}

} // namespace Orvex::Audio::Plugin

template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::Plugin::CDSPStatePropertyValue,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;
