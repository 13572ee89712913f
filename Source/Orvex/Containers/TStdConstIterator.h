#pragma once

#include "Orvex/Containers/IConstIterator.h"
#include "Orvex/Containers/TStdContainerWalk.h"

namespace Orvex::Containers
{

// Yields the object TConverter()(element) points to, for each element of a
// standard container, as a const T*. The container is not owned.
template <typename T, typename TContainer, typename TConverter>
class TStdConstIterator : public TStdContainerWalk<IConstIterator<T>, TContainer>
{
public:
    using TStdContainerWalk<IConstIterator<T>, TContainer>::TStdContainerWalk;

    const T* GetValue() const override { return TConverter()(this->Current()); }
};

} // namespace Orvex::Containers
