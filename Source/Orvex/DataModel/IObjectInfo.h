#pragma once

#include "Orvex/DataModel/IConstObjectInfo.h"

namespace Orvex::DataModel
{

// Every setter notifies the info-changed event once.
class IObjectInfo : public virtual IConstObjectInfo
{
public:
    // A null text clears it.
    virtual void SetName(const char* name) = 0;
    virtual void SetComment(const char* comment) = 0;
    // Stores an owned clone of a non-null factory; null clears.
    virtual void SetMetadata(const Runtime::IClonableNamedObjectsFactory* metadata) = 0;
    // Name, comment and a clone of the metadata.
    virtual void CopyFrom(const IConstObjectInfo& source) = 0;
};

} // namespace Orvex::DataModel
