#pragma once

#include "Orvex/Containers/IValueVector.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IRefCountItem.h"
#include "Orvex/Core/RefCountItemPtr.h"
#include "Orvex/Core/TDynamicVector.h"

#include <cstdint>

namespace Orvex::Containers
{

// How a ValueVector turns a stored element into the value T and back.
template <typename T, typename TStorage>
struct TValueVectorElement
{
    static T Get(const TStorage& element) { return static_cast<T>(element); }
    static void Set(TStorage& element, T value) { element = value; }
};

// Texts: the text is copied in; GetValue returns the stored copy's text (never
// null), alive until the element changes.
template <>
struct TValueVectorElement<const char*, Core::CCharString>
{
    static const char* Get(const Core::CCharString& element) { return element.GetString(); }
    static void Set(Core::CCharString& element, const char* value) { element = value; }
};

// Shared items: SetValue adds a reference to the item, GetValue returns it.
template <typename X>
struct TValueVectorElement<Core::IRefCountItem<X>&, Core::RefCountItemPtr<X>>
{
    static Core::IRefCountItem<X>& Get(const Core::RefCountItemPtr<X>& element) { return *element.Get(); }
    static void Set(Core::RefCountItemPtr<X>& element, Core::IRefCountItem<X>& value) { element.Reset(&value); }
};

// Plain values of type T kept as TStorage elements of a vector. GetValue
// requires an index between 0 and GetCount() - 1 (and, for shared items, an
// element that was set); SetValue ignores an index outside it. Belongs to one
// thread.
template <typename T, typename TStorage>
class ValueVector : public IValueVector<T>
{
public:
    using Storage = Core::TDynamicVector<TStorage>;

    std::int32_t GetCount() const override { return m_values.GetCount(); }

    T GetValue(std::int32_t index) const override { return TValueVectorElement<T, TStorage>::Get(m_values[index]); }

    void SetValue(std::int32_t index, T value) override
    {
        if (index >= 0 && index < m_values.GetCount())
            TValueVectorElement<T, TStorage>::Set(m_values[index], value);
    }

    // Shrinks the storage too. Slots added by a growth start as default
    // elements, never as values dropped by an earlier shrink.
    void SetCount(std::int32_t count) override
    {
        if (count < 0)
            count = 0;
        const std::int32_t old = m_values.GetCount();
        m_values.SetSize(count, true);
        for (std::int32_t i = old; i < count; ++i)
            m_values[i] = TStorage();
    }

    Storage& GetStorage() { return m_values; }
    const Storage& GetStorage() const { return m_values; }

private:
    Storage m_values;
};

} // namespace Orvex::Containers
