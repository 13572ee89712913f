/*
 * Holds a table of classes and creates their instances on request. registerClass fills the table
 * with a description, a create function and its context; the host then counts the entries, reads
 * each description in one of three record forms, and passes a class identifier to createInstance.
 * All descriptions come from the one stored PClassInfo2, shortened for getClassInfo and widened
 * for getClassInfoUnicode. The object counts its own references and deletes itself at zero.
 */
#include "Platform/PluginFormats/Vst3Factory.h"

#include "Platform/PluginFormats/Vst3FObject.h"

#include <cstring>

namespace Steinberg
{

namespace
{

// A fixed text field of the class information, widened into its unicode
// counterpart (the field need not end with a NUL).
template <std::size_t N, std::size_t M>
void WidenFactoryField(char16 (&target)[M], const char8 (&source)[N])
{
    // One extra character guarantees a NUL. A 64-character vendor without one becomes 65
    // characters here, and CopyToField then cuts it to 63 and a NUL in the 64-character target.
    char8 text[N + 1];
    std::memcpy(text, source, N);
    text[N] = '\0';
    CopyToField(target, M, text);
}

} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : m_info(info) {}

bool CPluginFactory::registerClass(const PClassInfo2& info, CreateFunction create, void* context)
{
    if (create == nullptr)
        return false;
    m_classes.push_back(ClassEntry{info, create, context});
    return true;
}

bool CPluginFactory::isClassRegistered(const FUID& cid) const
{
    for (const ClassEntry& entry : m_classes)
        if (cid.equals(entry.info.cid))
            return true;
    return false;
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    // The factory interfaces form a single chain of derivation, so one IPluginFactory3 pointer
    // serves all four identifiers.
    if (FUnknown::iid.equals(iid) || IPluginFactory::iid.equals(iid) || IPluginFactory2::iid.equals(iid) ||
        IPluginFactory3::iid.equals(iid))
        return ReturnInterface(static_cast<IPluginFactory3*>(this), obj);
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef()
{
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 PLUGIN_API CPluginFactory::release()
{
    const uint32 remaining = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    // The factory must therefore come from new, and nothing may touch a member after this point.
    if (remaining == 0)
        delete this;
    return remaining;
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (info == nullptr)
        return kInvalidArgument;
    *info = m_info;
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
    return static_cast<int32>(m_classes.size());
}

const CPluginFactory::ClassEntry* CPluginFactory::FindEntry(int32 index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_classes.size())
        return nullptr;
    // Points into the vector, so it holds only until the next registerClass, which may move the
    // entries.
    return &m_classes[static_cast<std::size_t>(index)];
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    const ClassEntry* entry = FindEntry(index);
    if (info == nullptr)
        return kInvalidArgument;
    if (entry == nullptr)
        return kInvalidArgument;
    std::memcpy(info->cid, entry->info.cid, sizeof(TUID));
    info->cardinality = entry->info.cardinality;
    std::memcpy(info->category, entry->info.category, sizeof(info->category));
    std::memcpy(info->name, entry->info.name, sizeof(info->name));
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const ClassEntry* entry = FindEntry(index);
    if (info == nullptr || entry == nullptr)
        return kInvalidArgument;
    *info = entry->info;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const ClassEntry* entry = FindEntry(index);
    if (info == nullptr || entry == nullptr)
        return kInvalidArgument;
    // Clears the record first, so that characters the field copies might leave unwritten after a
    // NUL are zero.
    std::memset(info, 0, sizeof(PClassInfoW));
    std::memcpy(info->cid, entry->info.cid, sizeof(TUID));
    info->cardinality = entry->info.cardinality;
    std::memcpy(info->category, entry->info.category, sizeof(info->category));
    WidenFactoryField(info->name, entry->info.name);
    info->classFlags = entry->info.classFlags;
    std::memcpy(info->subCategories, entry->info.subCategories, sizeof(info->subCategories));
    WidenFactoryField(info->vendor, entry->info.vendor);
    WidenFactoryField(info->version, entry->info.version);
    WidenFactoryField(info->sdkVersion, entry->info.sdkVersion);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    *obj = nullptr;
    if (cid == nullptr || iid == nullptr)
        return kInvalidArgument;
    for (const ClassEntry& entry : m_classes)
    {
        // Despite its FIDString type, cid is 16 raw bytes that may include zeros, so it is
        // compared with memcmp and not as text. The first matching entry decides the result.
        if (std::memcmp(entry.info.cid, cid, sizeof(TUID)) != 0)
            continue;
        FUnknown* instance = entry.create(entry.context);
        if (instance == nullptr)
            return kNoInterface;
        // On success the instance has two references, the creator's and the one added for obj; the
        // release below drops the creator's and leaves the caller's. On failure that release gives
        // up the only one, which ends the unused object.
        const tresult result = instance->queryInterface(iid, obj);
        instance->release();
        if (result != kResultOk)
            *obj = nullptr;
        // Any failure of the query is reported as kNoInterface, whatever code the instance gave.
        return result == kResultOk ? kResultOk : kNoInterface;
    }
    return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* /*context*/)
{
    // The context is ignored and no reference to it is taken.
    return kNotImplemented;
}

} // namespace Steinberg
