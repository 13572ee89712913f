/*
 * Extends the read-only object description with an optional graphic, handed out as a read-only
 * pointer.
 */
#pragma once

#include "Orvex/DataModel/IConstObjectInfo.h"

namespace Orvex::Graphics
{
class I2DGraphics;
}

namespace Orvex::DataModel::Objects
{

class IConstActionInfo : public virtual IConstObjectInfo
{
public:
    // Null when none.
    virtual const Graphics::I2DGraphics* GetGraphics() const = 0;
};

} // namespace Orvex::DataModel::Objects
