#pragma once

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Containers/TStdContainerWalk.h"

namespace Orvex::Containers
{

// Yields TConverter()(element) for each element of a standard container (a
// hash map's names or values, a list's texts). The container is not owned.
template <typename T, typename TContainer, typename TConverter>
class TStdConstValueIterator : public TStdContainerWalk<IConstValueIterator<T>, TContainer>
{
public:
    using TStdContainerWalk<IConstValueIterator<T>, TContainer>::TStdContainerWalk;

    T GetValue() const override { return TConverter()(this->Current()); }
};

} // namespace Orvex::Containers
