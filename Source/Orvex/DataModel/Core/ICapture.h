#pragma once

#include "Orvex/DataModel/Core/IConstCapture.h"

namespace Orvex::Core
{

// BeginCapture on a captured object and EndCapture on a free one do nothing and
// fire nothing.
class ICapture : public virtual IConstCapture
{
public:
    virtual void BeginCapture() = 0;
    virtual void EndCapture() = 0;
};

} // namespace Orvex::Core
