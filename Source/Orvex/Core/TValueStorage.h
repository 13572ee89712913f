#pragma once

#include "Orvex/Core/TOwnershipWithClone.h"

#include <cstring>
#include <memory>
#include <type_traits>

namespace Orvex::Core
{

// How TValue keeps its value, by the value's type:
// - plain types are stored as they are;
// - a text (const char*) is stored as a private copy, null allowed;
// - a reference to an object (const U&) is stored as an owned Clone() of it.
// Each form hands the equality policy the same kind of operand it is given:
// the value, the text pointer, or (for references) the object's address with
// the stored object's address, null while nothing is stored.
template <typename T>
class TValueStorage
{
public:
    using Operand = const T&;

private:
    static constexpr bool kWhole =
        std::is_arithmetic_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);

public:
    TValueStorage() : m_value() {}
    explicit TValueStorage(const T& value) : m_value(value) {}

    // A number is read and written whole, without ordering: objects whose
    // value the audio thread publishes are read by timers on other threads.
    T Get() const
    {
        if constexpr (kWhole)
        {
            T value;
            __atomic_load(&m_value, &value, __ATOMIC_RELAXED);
            return value;
        }
        else
            return m_value;
    }
    std::conditional_t<kWhole, T, const T&> GetOperand() const
    {
        if constexpr (kWhole)
            return Get();
        else
            return m_value;
    }
    static const T& ToOperand(const T& value) { return value; }
    void Store(const T& value)
    {
        if constexpr (kWhole)
        {
            T copy = value;
            __atomic_store(&m_value, &copy, __ATOMIC_RELAXED);
        }
        else
            m_value = value;
    }

private:
    T m_value;
};

template <>
class TValueStorage<const char*>
{
public:
    using Operand = const char*;

    TValueStorage() = default;
    explicit TValueStorage(const char* text) { Store(text); }

    const char* Get() const { return m_text.get(); }
    const char* GetOperand() const { return m_text.get(); }
    static const char* ToOperand(const char* text) { return text; }

    // Copies before freeing the old text, so storing the held text is safe.
    void Store(const char* text)
    {
        std::unique_ptr<char[]> copy;
        if (text != nullptr)
        {
            const std::size_t size = std::strlen(text) + 1;
            copy.reset(new char[size]);
            std::memcpy(copy.get(), text, size);
        }
        m_text = std::move(copy);
    }

private:
    std::unique_ptr<char[]> m_text;
};

template <typename U>
class TValueStorage<const U&>
{
public:
    using Operand = const U*;

    TValueStorage() = default;
    explicit TValueStorage(const U& object) { Store(object); }

    // Precondition: a value has been stored.
    const U& Get() const { return *m_holder.Get(); }
    const U* GetOperand() const { return m_holder.Get(); }
    const U* GetPointer() const { return m_holder.Get(); }
    static const U* ToOperand(const U& object) { return &object; }

    // Clones before releasing the held object, so storing the held object is
    // safe.
    void Store(const U& object) { m_holder.SetClone(&object); }

private:
    TOwnershipWithClone<const U> m_holder;
};

} // namespace Orvex::Core
