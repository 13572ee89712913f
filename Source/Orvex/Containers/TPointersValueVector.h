#pragma once

#include "Orvex/Containers/IValueVector.h"
#include "Orvex/Core/TDynamicVector.h"

#include <cstdint>

namespace Orvex::Containers
{

// A value vector of pointers to objects owned elsewhere: GetValue answers the
// stored pointer (null outside the count or when none was set); SetValue
// ignores an index outside the count. Belongs to one thread.
template <typename T>
class TPointersValueVector : public IValueVector<T*>
{
public:
    explicit TPointersValueVector(std::int32_t count = 0) { SetCount(count); }

    std::int32_t GetCount() const override { return m_values.GetCount(); }

    T* GetValue(std::int32_t index) const override
    {
        return index >= 0 && index < m_values.GetCount() ? m_values[index] : nullptr;
    }

    void SetValue(std::int32_t index, T* value) override
    {
        if (index >= 0 && index < m_values.GetCount())
            m_values[index] = value;
    }

    // Added entries start null.
    void SetCount(std::int32_t count) override
    {
        count = count < 0 ? 0 : count;
        const std::int32_t old = m_values.GetCount();
        m_values.SetSize(count, true);
        for (std::int32_t i = old; i < count; ++i)
            m_values[i] = nullptr;
    }

private:
    Core::TDynamicVector<T*> m_values;
};

} // namespace Orvex::Containers
