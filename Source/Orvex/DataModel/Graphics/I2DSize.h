#pragma once

#include "Orvex/DataModel/Graphics/IConst2DSize.h"

namespace Orvex::Graphics
{

// A size that its owner may set.
class I2DSize : public virtual IConst2DSize
{
public:
    virtual void SetSize(const Core::C2DSize& size) = 0;
    ~I2DSize() override = default;
};

} // namespace Orvex::Graphics
