#pragma once

#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/TCaptureObjectLink.h"

namespace Orvex::DataModel::Objects
{

// Copies one model custom property into another; the target keeps its own copy.
class CCaptureCustomPropertyLink : public TCaptureObjectLink<IConstCaptureCustomProperty, ICaptureCustomProperty>
{
public:
    explicit CCaptureCustomPropertyLink(IConstCaptureCustomProperty* source = nullptr,
                                        ICaptureCustomProperty* target = nullptr)
        : TCaptureObjectLink<IConstCaptureCustomProperty, ICaptureCustomProperty>(source, target)
    {
    }
};

} // namespace Orvex::DataModel::Objects
