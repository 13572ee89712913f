#pragma once

#include "Orvex/Core/C2DSize.h"

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Graphics
{

// Something with a size in pixels that tells when the size changes: a
// drawable, a widget, a plug-in's editor. Header-only, so that libraries
// below the graphics reach it without cairo.
class IConst2DSize
{
public:
    virtual Core::C2DSize GetSize() const = 0;
    // Fires after the size changed; lives as long as the object.
    virtual Core::IEventProvider& GetSizeChangedEvent() const = 0;
    virtual ~IConst2DSize() = default;
};

} // namespace Orvex::Graphics
