#pragma once

#include "Orvex/Containers/IVector.h"
#include "Orvex/Core/CStepGrowthStrategy.h"
#include "Orvex/Core/TDynamicVector.h"
#include "Orvex/Core/TEqualOperatorCopier.h"

#include <cstdint>

namespace Orvex::CoreUtilities
{

// Objects of type TImpl kept in a vector and exposed as a vector interface
// (TVectorItf, an IVector or IConstVector of TItf). An index outside 0 to
// GetCount() - 1 gives null. Copying copies the elements by assignment.
// Belongs to one thread.
//
// `override` is left out on purpose: whether GetAt(index) overrides depends on
// TVectorItf.
template <typename TImpl, typename TItf, typename TVectorItf = Containers::IVector<TItf>,
          typename TStorage = Core::TDynamicVector<TImpl, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>
class TDynamicCollection : public TVectorItf
{
public:
    using Storage = TStorage;

    virtual TItf* GetAt(std::int32_t index) { return IsValid(index) ? static_cast<TItf*>(&m_storage[index]) : nullptr; }

    virtual const TItf* GetAt(std::int32_t index) const
    {
        return IsValid(index) ? static_cast<const TItf*>(&m_storage[index]) : nullptr;
    }

    virtual std::int32_t GetCount() const { return m_storage.GetCount(); }

    TStorage& GetStorage() { return m_storage; }
    const TStorage& GetStorage() const { return m_storage; }

private:
    bool IsValid(std::int32_t index) const { return index >= 0 && index < m_storage.GetCount(); }

    TStorage m_storage;
};

} // namespace Orvex::CoreUtilities
