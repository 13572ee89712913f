#pragma once

#include <type_traits>
#include <utility>

namespace Orvex::Core
{

// How a reference-counted item turns its storage into what it gives out:
// - storage with GetString() (a string) gives its text;
// - a reference T dereferences the storage's Get();
// - otherwise the storage's Get() is returned as is.
template <typename TStorage, typename = void>
struct HasGetString : std::false_type
{
};

template <typename TStorage>
struct HasGetString<TStorage, std::void_t<decltype(std::declval<const TStorage&>().GetString())>> : std::true_type
{
};

template <typename T, typename TStorage>
inline T RefCountStorageGet(const TStorage& storage)
{
    if constexpr (HasGetString<TStorage>::value)
        return storage.GetString();
    else if constexpr (std::is_reference_v<T>)
        return *storage.Get();
    else
        return storage.Get();
}

} // namespace Orvex::Core
