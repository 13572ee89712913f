#pragma once

#include "Orvex/DataModel/IObjectInfo.h"
#include "Orvex/DataModel/Objects/IConstActionInfo.h"

namespace Orvex::DataModel::Objects
{

class IActionInfo : public virtual IConstActionInfo, public virtual IObjectInfo
{
public:
    // Does not notify the info-changed event.
    virtual void SetGraphics(const Graphics::I2DGraphics* graphics, bool owned) = 0;
};

} // namespace Orvex::DataModel::Objects
