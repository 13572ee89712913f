#pragma once

#include "Platform/PluginFormats/Vst3FObject.h"
#include "Platform/PluginFormats/Vst3Host.h"

#include <map>
#include <string>
#include <vector>

namespace Steinberg::Vst
{

// The host's attribute list of a message: values by name, each of one kind
// (integer, real, text, bytes); setting a name again replaces its value and
// kind. Reads of another kind, of a missing name or a null name answer
// kResultFalse. getString always ends the copy with a NUL inside the given
// size; getBinary's bytes stay valid until the name is set again or the list
// goes. Counted (FObject). Not thread-safe.
class HostAttributeList : public FObject, public IAttributeList
{
public:
    static constexpr const char8* kClassName = "HostAttributeList";

    HostAttributeList() = default;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }
    FIDString isA() const override { return kClassName; }
    bool isTypeOf(FIDString name, bool askBaseClass = true) const override
    {
        return IsTypeOfClass(name, kClassName, askBaseClass);
    }

    tresult PLUGIN_API setInt(AttrID id, int64 value) override;
    tresult PLUGIN_API getInt(AttrID id, int64& value) override;
    tresult PLUGIN_API setFloat(AttrID id, double value) override;
    tresult PLUGIN_API getFloat(AttrID id, double& value) override;
    tresult PLUGIN_API setString(AttrID id, const TChar* string) override;
    tresult PLUGIN_API getString(AttrID id, TChar* string, uint32 sizeInBytes) override;
    tresult PLUGIN_API setBinary(AttrID id, const void* data, uint32 sizeInBytes) override;
    tresult PLUGIN_API getBinary(AttrID id, const void*& data, uint32& sizeInBytes) override;

private:
    enum class Kind
    {
        Integer,
        Real,
        Text,
        Bytes
    };

    struct Value
    {
        Kind kind = Kind::Integer;
        int64 integer = 0;
        double real = 0.0;
        std::u16string text;
        std::vector<char> bytes;
    };

    ~HostAttributeList() override = default;
    const Value* Find(AttrID id, Kind kind) const;
    // Replaces the value of id (kInvalidArgument for a null id).
    tresult Store(AttrID id, Value&& value);

    std::map<std::string, Value> m_values;
};

} // namespace Steinberg::Vst
