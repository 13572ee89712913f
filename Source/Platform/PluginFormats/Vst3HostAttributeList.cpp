/*
 * Keeps a message's attributes in a map from name to a tagged Value. The setters build a Value of
 * one kind and hand it to Store, the single place that changes the map; the getters go through
 * Find, which checks name and kind together. Failed allocations become result codes, and a failed
 * read leaves the caller's output untouched.
 */
#include "Platform/PluginFormats/Vst3HostAttributeList.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Steinberg::Vst
{

tresult PLUGIN_API HostAttributeList::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (IAttributeList::iid.equals(iid))
        return ReturnInterface(static_cast<IAttributeList*>(this), obj);
    return FObject::queryInterface(iid, obj);
}

const HostAttributeList::Value* HostAttributeList::Find(AttrID id, Kind kind) const
{
    if (id == nullptr)
        return nullptr;
    // No conversion between kinds takes place: after setInt("a", 3), getFloat("a") finds the entry
    // but answers kResultFalse.
    const auto found = m_values.find(id);
    if (found == m_values.end() || found->second.kind != kind)
        return nullptr;
    return &found->second;
}

tresult HostAttributeList::Store(AttrID id, Value&& value)
{
    if (id == nullptr)
        return kInvalidArgument;
    try
    {
        // Assigning the whole Value also drops the text or bytes of an earlier kind, which ends
        // the life of a pointer given out by getBinary.
        m_values[id] = std::move(value);
    }
    catch (const std::bad_alloc&)
    {
        return kOutOfMemory;
    }
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setInt(AttrID id, int64 value)
{
    Value entry;
    entry.kind = Kind::Integer;
    entry.integer = value;
    return Store(id, std::move(entry));
}

tresult PLUGIN_API HostAttributeList::getInt(AttrID id, int64& value)
{
    const Value* entry = Find(id, Kind::Integer);
    if (entry == nullptr)
        return kResultFalse;
    value = entry->integer;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setFloat(AttrID id, double value)
{
    Value entry;
    entry.kind = Kind::Real;
    entry.real = value;
    return Store(id, std::move(entry));
}

tresult PLUGIN_API HostAttributeList::getFloat(AttrID id, double& value)
{
    const Value* entry = Find(id, Kind::Real);
    if (entry == nullptr)
        return kResultFalse;
    value = entry->real;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setString(AttrID id, const TChar* string)
{
    // Checked before the copy, since building a string from null is undefined.
    if (id == nullptr || string == nullptr)
        return kInvalidArgument;
    Value entry;
    entry.kind = Kind::Text;
    try
    {
        entry.text = string;
    }
    catch (const std::bad_alloc&)
    {
        return kOutOfMemory;
    }
    return Store(id, std::move(entry));
}

tresult PLUGIN_API HostAttributeList::getString(AttrID id, TChar* string, uint32 sizeInBytes)
{
    // Needs room for at least the closing NUL.
    if (string == nullptr || sizeInBytes < sizeof(TChar))
        return kInvalidArgument;
    const Value* entry = Find(id, Kind::Text);
    if (entry == nullptr)
        return kResultFalse;
    // The size comes in bytes but CopyToField counts characters: 256 bytes give 128, and an odd
    // byte is dropped, so 7 bytes give 3.
    const std::size_t room = sizeInBytes / sizeof(TChar);
    CopyToField(string, room, entry->text.c_str());
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes)
{
    // Null data with size 0 is accepted and stores an empty value.
    if (id == nullptr || (data == nullptr && sizeInBytes > 0))
        return kInvalidArgument;
    Value entry;
    entry.kind = Kind::Bytes;
    try
    {
        const char* bytes = static_cast<const char*>(data);
        entry.bytes.assign(bytes, bytes + sizeInBytes);
    }
    catch (const std::bad_alloc&)
    {
        return kOutOfMemory;
    }
    return Store(id, std::move(entry));
}

tresult PLUGIN_API HostAttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes)
{
    const Value* entry = Find(id, Kind::Bytes);
    if (entry == nullptr)
        return kResultFalse;
    // Points into the stored entry without copying; an empty value gives size 0, and its pointer
    // must not be read.
    data = entry->bytes.data();
    sizeInBytes = static_cast<uint32>(entry->bytes.size());
    return kResultOk;
}

} // namespace Steinberg::Vst
