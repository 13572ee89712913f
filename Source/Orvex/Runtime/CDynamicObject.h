#pragma once

#include "Orvex/Core/CCharEquals.h"
#include "Orvex/Core/CCharHash.h"
#include "Orvex/Core/IVoid.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/Runtime/IDynamicObject.h"

#include <boost/unordered_map.hpp>

#include <cstddef>
#include <cstdint>

namespace Orvex::Runtime
{

// A composite that publishes interface pointers under interface GUID texts.
// Each is held by an IVoid holder, which the object owns (an owned interface
// object is deleted with its holder). Belongs to one thread.
class CDynamicObject : public virtual IDynamicObject
{
public:
    explicit CDynamicObject(std::size_t bucketCount = 4);
    ~CDynamicObject() override;

    CDynamicObject(const CDynamicObject&) = delete;
    CDynamicObject& operator=(const CDynamicObject&) = delete;

    const void* GetObject(const char* key) const override;
    void* GetObject(const char* key) override;

    // Takes the holder over and inserts it under a copy of the key. When the
    // key is null or already present, deletes the holder and returns false.
    bool AddObject(Core::IVoid* holder, const char* key);

    // Publishes an interface under key (its GUID text) in a new TOwnership
    // with the owned flag; on failure an owned object is deleted.
    template <typename TItf>
    bool AddInterface(TItf* object, std::int32_t owned, const char* key)
    {
        return AddObject(new Core::TOwnership<TItf>(object, owned), key);
    }

private:
    // Keys are array-new copies owned by the object.
    boost::unordered_map<const char*, Core::IVoid*, Core::CCharHash, Core::CCharEquals> m_objects;
};

} // namespace Orvex::Runtime
