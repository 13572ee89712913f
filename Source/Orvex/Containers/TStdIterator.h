#pragma once

#include "Orvex/Containers/IIterator.h"
#include "Orvex/Containers/TStdContainerWalk.h"

namespace Orvex::Containers
{

// Yields the object TConverter()(element) points to, for each element of a
// standard container, as a T*. The container is not owned; its elements are
// not changed, only the objects they point to may be.
template <typename T, typename TContainer, typename TConverter>
class TStdIterator : public TStdContainerWalk<IIterator<T>, TContainer>
{
public:
    using TStdContainerWalk<IIterator<T>, TContainer>::TStdContainerWalk;

    T* GetValue() const override { return TConverter()(this->Current()); }
};

} // namespace Orvex::Containers
