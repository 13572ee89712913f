/*
 * Provides an in-memory data stream for tests that keeps a tree of nodes, each with plain values
 * as text and named child nodes. Writes format a value through ValueText and store it in the
 * current node; reads look the text up and parse it again, so what is tested passes through the
 * same text form both ways. Nested objects get a temporary stream over a child node that shares
 * the incremental flag and the attributes. The outermost stream owns the tree, and nested streams
 * only point into it.
 */
#pragma once

#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadWriteDataStream.h"
#include "Orvex/Serialization/ISerialize.h"
#include "Orvex/Serialization/ValueText.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace OrvexTest
{

// A node of the double: every plain value kept as text, as the text-based data
// objects keep them, and named sub-nodes.
struct CTextNode
{
    // A name is kept either here or among the children, not in both, as long as writers call
    // Remove before they store.
    std::map<std::string, std::string> values;
    // Held by pointer, so a child's address stays the same while other children are added or
    // removed.
    std::map<std::string, std::unique_ptr<CTextNode>> children;

    bool Has(const std::string& name) const { return values.count(name) != 0 || children.count(name) != 0; }
    void Remove(const std::string& name)
    {
        values.erase(name);
        children.erase(name);
    }
    // Returns null for a null or empty name and for a name that is absent or belongs to a child.
    // The pointer leads into the map, so it is valid only until that value is removed; a later
    // write of the same name removes it first.
    const std::string* Text(const char* name) const
    {
        if (name == nullptr || *name == '\0')
            return nullptr;
        const auto found = values.find(name);
        return found != values.end() ? &found->second : nullptr;
    }
};

// A small data object for tests: stores values through the shared text form
// and follows the stream contract (names, replacement, sub-node streams with
// the parent's flag and attributes).
class CTextStreamDouble : public Orvex::Serialization::IReadWriteDataStream
{
public:
    using IConstNamedAttributes = Orvex::Containers::IConstNamedAttributes;

    // Makes a stream with a tree of its own. By default it is full, not incremental, and has no
    // attributes.
    explicit CTextStreamDouble(bool incremental = false, const IConstNamedAttributes* attributes = nullptr)
        : m_owned(new CTextNode), m_node(m_owned.get()), m_incremental(incremental), m_attributes(attributes)
    {
    }

    // Makes a view over a node that someone else owns; m_owned stays empty, and the node must
    // outlive the stream.
    CTextStreamDouble(CTextNode& node, bool incremental, const IConstNamedAttributes* attributes)
        : m_node(&node), m_incremental(incremental), m_attributes(attributes)
    {
    }

    CTextNode& Node() { return *m_node; }
    const CTextNode& Node() const { return *m_node; }
    // Changes this stream only. A nested stream copies the flag when it is created.
    void SetIncremental(bool incremental) { m_incremental = incremental; }
    // Stores a raw text as a value, as a hand-edited or damaged file would.
    void PutText(const char* name, const char* text)
    {
        // Drops a child of the same name as well, so the raw text is the only thing found under
        // it. Both arguments go straight into std::string and must not be null.
        m_node->Remove(name);
        m_node->values[name] = text;
    }

    bool IsIncremental() const override { return m_incremental; }

    bool ReadObject(const char* name, Orvex::Serialization::IDeSerialize& deserializer) const override
    {
        // The deserializer is not called at all when the name is unusable or no such child exists,
        // so its object stays as it was.
        if (name == nullptr || *name == '\0')
            return false;
        const auto found = m_node->children.find(name);
        if (found == m_node->children.end())
            return false;
        // The nested stream lives for this call only, so a deserializer must not keep a reference
        // to it.
        CTextStreamDouble sub(*found->second, m_incremental, m_attributes);
        return deserializer.DeSerializeFrom(sub);
    }

    // On success data receives an array made by the parser, which the caller must release with
    // delete[].
    bool ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const override
    {
        const std::string* text = m_node->Text(name);
        return text != nullptr && Orvex::Serialization::ValueText::ParseBytes(text->c_str(), data, size);
    }

    bool ReadBytes(const char* name, unsigned char*& data, int& size) const override
    {
        const std::string* text = m_node->Text(name);
        return text != nullptr && Orvex::Serialization::ValueText::ParseBytes(text->c_str(), data, size);
    }

    bool ReadString(const char* name, char*& text) const override
    {
        const std::string* stored = m_node->Text(name);
        if (stored == nullptr)
            return false;
        // The caller owns the copy and must release it with delete[]. The extra character is for
        // the terminator: "read" has 4 characters and needs 5. On failure text is left as it was.
        text = new char[stored->size() + 1];
        std::memcpy(text, stored->c_str(), stored->size() + 1);
        return true;
    }

    // As in the other number reads, a missing name and a text that does not parse both give false;
    // the parser leaves value alone in that case.
    bool ReadDouble(const char* name, double& value) const override
    {
        const std::string* text = m_node->Text(name);
        return text != nullptr && Orvex::Serialization::ValueText::ParseDouble(text->c_str(), value);
    }

    bool ReadFloat(const char* name, float& value) const override
    {
        const std::string* text = m_node->Text(name);
        return text != nullptr && Orvex::Serialization::ValueText::ParseFloat(text->c_str(), value);
    }

    bool ReadInt64(const char* name, std::int64_t& value) const override
    {
        const std::string* text = m_node->Text(name);
        return text != nullptr && Orvex::Serialization::ValueText::ParseInt64(text->c_str(), value);
    }

    bool ReadInt(const char* name, std::int32_t& value) const override
    {
        const std::string* text = m_node->Text(name);
        return text != nullptr && Orvex::Serialization::ValueText::ParseInt(text->c_str(), value);
    }

    bool ReadBool(const char* name, bool& value) const override
    {
        const std::string* text = m_node->Text(name);
        return text != nullptr && Orvex::Serialization::ValueText::ParseBool(text->c_str(), value);
    }

    // Fills a buffer of the caller. On entry size is its capacity, on return the number of bytes
    // in the value; a null buffer asks for that number only.
    bool ReadBytes(const char* name, void* buffer, std::size_t& size) const override
    {
        const std::string* text = m_node->Text(name);
        return text != nullptr && Orvex::Serialization::ValueText::ParseBytes(text->c_str(), buffer, size);
    }

    const IConstNamedAttributes* GetAttributes() const override { return m_attributes; }

    bool WriteObject(const char* name, const Orvex::Serialization::ISerialize& serializer) override
    {
        if (name == nullptr || *name == '\0')
            return false;
        // The old entry goes before the new object is written, so an object written twice under
        // one name does not keep fields of its first version.
        m_node->Remove(name);
        // The child is in the tree before it is filled, so a serializer that fails midway leaves
        // the part it wrote.
        CTextNode& child = *(m_node->children[name] = std::make_unique<CTextNode>());
        CTextStreamDouble sub(child, m_incremental, m_attributes);
        return serializer.SerializeTo(sub);
    }

    bool WriteBytes(const char* name, const void* data, std::size_t size) override
    {
        // Null is accepted only together with a size of zero, which stores an empty text.
        if (data == nullptr && size > 0)
            return false;
        return Put(name, Orvex::Serialization::ValueText::FormatBytes(data, size));
    }

    // A null text is stored as an empty one, so it reads back as "" and not as missing.
    bool WriteString(const char* name, const char* text) override { return Put(name, text != nullptr ? text : ""); }
    bool WriteDouble(const char* name, double value) override
    {
        return Put(name, Orvex::Serialization::ValueText::FormatDouble(value));
    }
    bool WriteFloat(const char* name, float value) override
    {
        return Put(name, Orvex::Serialization::ValueText::FormatFloat(value));
    }
    bool WriteInt64(const char* name, std::int64_t value) override
    {
        return Put(name, Orvex::Serialization::ValueText::FormatInt64(value));
    }
    bool WriteInt(const char* name, std::int32_t value) override
    {
        return Put(name, Orvex::Serialization::ValueText::FormatInt(value));
    }
    bool WriteBool(const char* name, bool value) override
    {
        return Put(name, Orvex::Serialization::ValueText::FormatBool(value));
    }

private:
    // The formatted text is a temporary that lives until the write method's return expression
    // ends, long enough for the other overload to copy it.
    bool Put(const char* name, const Orvex::Core::CCharString& text) { return Put(name, text.GetString()); }
    // All plain writes end here, so the refusal of null or empty names and the replacement of an
    // earlier value or child hold for each kind.
    bool Put(const char* name, const char* text)
    {
        if (name == nullptr || *name == '\0')
            return false;
        m_node->Remove(name);
        m_node->values[name] = text;
        return true;
    }

    // Must stay declared before m_node: members are initialised in this order, and the owning
    // constructor takes m_node from it. Empty in a nested stream.
    std::unique_ptr<CTextNode> m_owned;
    CTextNode* m_node;
    bool m_incremental;
    // Not owned and never deleted here; it has to stay valid for as long as this stream or a
    // nested one may hand it out.
    const IConstNamedAttributes* m_attributes;
};

} // namespace OrvexTest
