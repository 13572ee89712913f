#pragma once

#include "Orvex/Containers/ICount.h"
#include "Orvex/DataModel/IConstCollection.h"

namespace Orvex::DataModel
{

// A collection whose item count can be set.
class ICollection : public virtual IConstCollection, public virtual Containers::ICount
{
public:
    static const char* GetStaticTypeName() { return Runtime::GUIDs::TypeName::ICollection; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::TypeGUID::ICollection; }
};

} // namespace Orvex::DataModel
