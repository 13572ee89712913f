/*
 * Maps names to heap-allocated holders in a hash table whose keys point into the holders' own name
 * copies, so an entry has to leave the table before its holder is deleted. Adding inserts first
 * and notifies afterwards. RemoveObject, Detach, Clear and the destructor all go through Unlink,
 * which notifies first, erases second and leaves the holder to its caller. Handlers may change the
 * table during either event, so no iterator or holder pointer is reused across a notification.
 */
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"

#include "Orvex/Containers/TStdConstIterator.h"
#include "Orvex/Containers/TStdConstValueIterator.h"
#include "Orvex/Containers/TStdIterator.h"
#include "Orvex/Core/CCharString.h"

#include <cstring>
#include <memory>

namespace Orvex::Runtime
{

namespace
{

constexpr std::size_t kInitialBuckets = 16;

struct CObjectOf
{
    IDynamicObject* operator()(const CDynamicObjectsDictionary::Map::value_type& entry) const
    {
        return entry.second->Get();
    }
};

struct CNameOf
{
    const char* operator()(const CDynamicObjectsDictionary::Map::value_type& entry) const { return entry.first; }
};

} // namespace

CDynamicObjectsDictionary::CDynamicObjectsDictionary() : m_objects(kInitialBuckets)
{
    // One entry per bucket on average: 16 buckets take about 16 entries before the table grows.
    m_objects.max_load_factor(1.0f);
}

CDynamicObjectsDictionary::~CDynamicObjectsDictionary()
{
    // Handlers still hear of each entry left, because the event members outlive the destructor
    // body.
    Clear();
}

IDynamicObject* CDynamicObjectsDictionary::GetObject(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto found = m_objects.find(name);
    return found != m_objects.end() ? found->second->Get() : nullptr;
}

bool CDynamicObjectsDictionary::Contains(const char* name) const
{
    return name != nullptr && m_objects.find(name) != m_objects.end();
}

Containers::IIterator<IDynamicObject>* CDynamicObjectsDictionary::GetIterator() const
{
    return new Containers::TStdIterator<IDynamicObject, Map, CObjectOf>(m_objects);
}

Containers::IConstIterator<IDynamicObject>* CDynamicObjectsDictionary::GetConstIterator() const
{
    return new Containers::TStdConstIterator<IDynamicObject, Map, CObjectOf>(m_objects);
}

Containers::IConstValueIterator<const char*>* CDynamicObjectsDictionary::GetNamesIterator() const
{
    return new Containers::TStdConstValueIterator<const char*, Map, CNameOf>(m_objects);
}

Core::TIArgEventProvider<IConstDynamicObjectsDictionary::Entry&>& CDynamicObjectsDictionary::GetObjectAddedEvent() const
{
    return m_added;
}

Core::TIArgEventProvider<IConstDynamicObjectsDictionary::Entry&>& CDynamicObjectsDictionary::GetObjectRemovedEvent()
    const
{
    return m_removed;
}

bool CDynamicObjectsDictionary::AddObject(const char* name, IDynamicObject* object, std::int32_t owned)
{
    if (name == nullptr || object == nullptr || m_objects.find(name) != m_objects.end())
    {
        // An owned object is let go of as its holder would have.
        const Core::TOwnership<IDynamicObject> refused(object, owned);
        return false;
    }
    std::unique_ptr<Holder> holder(new Holder(object, owned, m_nextSerial++, name));
    // The key is the holder's copy, since the caller's text may be gone after the call. If the
    // insert throws, the unique_ptr still frees the holder.
    m_objects.emplace(holder->GetName(), holder.get());
    Entry entry{holder->GetName(), object};
    holder.release();
    // Nothing may touch the holder after this, as a handler may already have removed the entry.
    m_added.Notify(entry);
    return true;
}

void CDynamicObjectsDictionary::RemoveObject(const char* name)
{
    delete Unlink(name);
}

IDynamicObject* CDynamicObjectsDictionary::Detach(const char* name, std::int32_t* owned)
{
    std::unique_ptr<Holder> holder(Unlink(name));
    if (holder == nullptr)
        return nullptr;
    // Read before Detach, which resets the flag to 0.
    if (owned != nullptr)
        *owned = holder->GetOwned();
    return holder->Detach();
}

void CDynamicObjectsDictionary::Clear()
{
    // One entry at a time from the front: the removed handlers may change the
    // table, which would invalidate a running walk.
    while (!m_objects.empty())
        delete Unlink(m_objects.begin()->first);
}

CDynamicObjectsDictionary::Holder* CDynamicObjectsDictionary::Unlink(const char* name)
{
    if (name == nullptr)
        return nullptr;
    auto found = m_objects.find(name);
    if (found == m_objects.end())
        return nullptr;
    Holder* holder = found->second;
    const std::uint64_t serial = holder->GetSerial();
    // The name may be the table's own key, which a handler could free.
    const Core::CCharString key(found->first);
    Entry entry{found->first, holder->Get()};
    m_removed.Notify(entry);

    // A handler may have replaced the entry: if serial 3 was announced and the name now belongs to
    // serial 7, the newer entry stays and the caller gets null.
    found = m_objects.find(key.GetString());
    if (found == m_objects.end() || found->second->GetSerial() != serial)
        return nullptr;
    holder = found->second;
    m_objects.erase(found);
    return holder;
}

} // namespace Orvex::Runtime
