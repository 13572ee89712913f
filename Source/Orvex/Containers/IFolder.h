#pragma once

#include "Orvex/Containers/IVector.h"

namespace Orvex::Containers
{

// A named folder of items with sub-folders (script and skin menus).
template <typename T>
class IFolder
{
public:
    virtual const char* GetName() const = 0;
    virtual IVector<T>& GetItems() = 0;
    virtual IVector<IFolder<T>>& GetSubFolders() = 0;
    virtual ~IFolder() = default;
};

} // namespace Orvex::Containers
