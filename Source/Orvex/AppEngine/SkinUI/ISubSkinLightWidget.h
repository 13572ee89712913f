#pragma once

#include "Orvex/AppEngine/SkinBindings/ISubSkinSource.h"
#include "Orvex/Core/IDisconnect.h"

#include <cstdint>

namespace Orvex::Core
{
class IEventProvider;
class IMessageLog;
} // namespace Orvex::Core

namespace Orvex::GUI
{
class ILightWidget;
}

namespace Orvex::AppEngine
{

class CSkinModelFactory;

// What the skin builder configures and exposes of the widget that shows a
// sub-skin (VELUM_WIDGET, VELUM_WINDOW): the skin hosts implement it, the
// builder makes it through the registered ISubSkinLightWidgetMaker. Its
// content goes where the builder state given at its making points. GUI
// thread only.
class ISubSkinLightWidget : public ISubSkinSource, public Core::IDisconnect
{
public:
    // The widget itself; the builder hands it to the owner skin UI, which
    // owns it from then on.
    virtual GUI::ILightWidget& GetLightWidget() = 0;
    // A copy of the factory's custom action types for every later load.
    virtual void SetCustomActionFactories(const CSkinModelFactory& factory) = 0;
    virtual void SetRootPath(const char* path) = 0;
    // The element's sources: a non-empty file wins (and is the fall-back of
    // later loads), else the inline markup.
    virtual void SetElementSources(const char* file, const char* markup) = 0;
    // Only the builder's pre-parse pass over the source (index 0 a file, 1
    // markup), messages to the log; false when it failed.
    virtual bool PreParse(const char* source, std::int32_t index, Core::IMessageLog* log) = 0;
    // The first load, run after the enclosing skin is built: loads now when
    // loading is enabled, else waits for it. False when a load failed.
    virtual bool RequestLoad() = 0;

    // The file and the markup, settable at run time (each reloads).
    virtual const char* GetSrc() const = 0;
    virtual void SetSrc(const char* path) = 0;
    virtual const char* GetInnerVELUM() const = 0;
    virtual void SetInnerVELUM(const char* markup) = 0;
    virtual Core::IEventProvider& GetSrcChangedEvent() = 0;
    virtual Core::IEventProvider& GetInnerVELUMChangedEvent() = 0;
    virtual bool IsLoadEnabled() const = 0;
    virtual void SetLoadEnabled(bool enabled) = 0;
    virtual bool IsLoaded() const = 0;
    virtual Core::IEventProvider& GetLoadedChangedEvent() = 0;
};

} // namespace Orvex::AppEngine
