#pragma once

#include "Orvex/AppEngine/TNameTable.h"
#include "Orvex/Containers/CSerializableNamedAttributes.h"
#include "Orvex/Serialization/ISerializable.h"

#include <memory>

namespace Orvex::Core
{
class IMessageLog;
}
namespace Orvex::Containers
{
class INamedAttributes;
}

namespace Orvex::AppEngine
{

// Element definitions: a defined name stands for the element named by its
// `base_type`, with the definition's other attributes as presets. Names are
// compared exactly. Belongs to the parsing thread.
class CDefineParser : public virtual Serialization::ISerializable
{
public:
    // The log may be null (a cloned context): nothing is reported then.
    explicit CDefineParser(Core::IMessageLog* log);
    ~CDefineParser() override;
    CDefineParser(const CDefineParser&) = delete;
    CDefineParser& operator=(const CDefineParser&) = delete;

    // Sets the definition of name, replacing (with a warning) an earlier one.
    virtual void Define(const char* name, const Containers::IConstNamedAttributes& attributes);
    // Stores a new definition when `base_type` is present and differs from name.
    virtual void AddDefinition(const char* name, const Containers::IConstNamedAttributes& attributes);

    // Adds every attribute of the definition that the element lacks and
    // returns the definition's base type (owned by the definition); null when
    // name is not defined.
    const char* ApplyDefinition(const char* name, Containers::INamedAttributes& attributes) const;
    const char* GetBaseType(const char* name) const;
    void Undefine(const char* name);
    void Clear();
    // Copies of other's definitions for every name not defined here.
    void AddDefinitionsFrom(const CDefineParser& other);
    std::size_t GetCount() const { return m_definitions.GetCount(); }

    // "itemsCount", then "item<i>" objects of "name" and "value" (the
    // attribute table). Reading stops with false at the first item that
    // fails; a name already defined keeps its definition.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    void Log(int type, const char* name, const char* text) const;

    Core::IMessageLog* m_log;
    TNameTable<std::unique_ptr<Containers::CSerializableNamedAttributes>> m_definitions;
};

} // namespace Orvex::AppEngine
