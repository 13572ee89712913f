#pragma once

#include "Orvex/Core/CCharEquals.h"
#include "Orvex/Core/CCharHash.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <boost/unordered_map.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace Orvex::Runtime
{

// Names mapped to dynamic objects. The dictionary owns its name copies and
// the holders, and an object only when it was added as owned. Event handlers
// may change the dictionary while they run. Belongs to one thread.
class CDynamicObjectsDictionary : public virtual IDynamicObjectsDictionary
{
public:
    CDynamicObjectsDictionary();
    ~CDynamicObjectsDictionary() override;

    CDynamicObjectsDictionary(const CDynamicObjectsDictionary&) = delete;
    CDynamicObjectsDictionary& operator=(const CDynamicObjectsDictionary&) = delete;

    IDynamicObject* GetObject(const char* name) const override;
    Containers::IIterator<IDynamicObject>* GetIterator() const override;
    Containers::IConstIterator<IDynamicObject>* GetConstIterator() const override;
    Containers::IConstValueIterator<const char*>* GetNamesIterator() const override;
    Core::TIArgEventProvider<Entry&>& GetObjectAddedEvent() const override;
    Core::TIArgEventProvider<Entry&>& GetObjectRemovedEvent() const override;

    void Clear() override;
    bool AddObject(const char* name, IDynamicObject* object, std::int32_t owned) override;
    void RemoveObject(const char* name) override;

    // Takes the entry out without deleting its object and returns the object
    // (null when not found); its owned flag goes to *owned when owned is not
    // null. Raises the removed event.
    IDynamicObject* Detach(const char* name, std::int32_t* owned);

    bool Contains(const char* name) const;

    // The TOwnership of an entry; Detach lets go of the object without
    // deleting it. It also holds the entry's name, the table's key: one
    // allocation per entry (most names fit in place).
    class Holder : public Core::TOwnership<IDynamicObject>
    {
    public:
        Holder(IDynamicObject* object, std::int32_t owned, std::uint64_t serial, const char* name)
            : Core::TOwnership<IDynamicObject>(object, owned), m_serial(serial)
        {
            const std::size_t size = std::strlen(name) + 1;
            char* copy = m_shortName;
            if (size > sizeof m_shortName)
            {
                m_longName.reset(new char[size]);
                copy = m_longName.get();
            }
            std::memcpy(copy, name, size);
        }

        const char* GetName() const { return m_longName != nullptr ? m_longName.get() : m_shortName; }

        // Unique per dictionary: tells an entry from a later one of the same
        // name, even at a reused address.
        std::uint64_t GetSerial() const { return m_serial; }

        IDynamicObject* Detach()
        {
            IDynamicObject* object = m_object;
            m_object = nullptr;
            m_owned = 0;
            return object;
        }

    private:
        std::uint64_t m_serial;
        std::unique_ptr<char[]> m_longName;
        char m_shortName[32];
    };

    // Keys are the names their holders keep.
    using Map = boost::unordered_map<const char*, Holder*, Core::CCharHash, Core::CCharEquals>;

private:
    // Raises the removed event for the entry of that name and takes it out of
    // the table when it is still there afterwards; returns its holder (null
    // when a handler removed it meanwhile). The caller frees the holder.
    Holder* Unlink(const char* name);

    Map m_objects;
    std::uint64_t m_nextSerial = 0;
    mutable Core::TArgEventProvider<Entry&> m_added;
    mutable Core::TArgEventProvider<Entry&> m_removed;
};

} // namespace Orvex::Runtime
