#pragma once

#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/TCaptureObjectLink.h"

namespace Orvex::DataModel::Objects
{

// Copies one model string into another; the target keeps its own copy.
class CCaptureStringLink : public TCaptureObjectLink<IConstCaptureString, ICaptureString>
{
public:
    explicit CCaptureStringLink(IConstCaptureString* source = nullptr, ICaptureString* target = nullptr)
        : TCaptureObjectLink<IConstCaptureString, ICaptureString>(source, target)
    {
    }
};

} // namespace Orvex::DataModel::Objects
