#pragma once

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::AppEngine
{

class IAppGuiConnect;
class ICustomWidgetGraphics;
class ICustomWidgetKeyboardHandler;
class ICustomWidgetMouseHandler;

// A widget the application adds to skins under its own element tag; the
// skin hosts it in a light widget. The parts it answers live as long as the
// widget; null means it has none (no drawing, no mouse, no keys). Deleted
// through this interface by its host. GUI thread only.
class ICustomWidget
{
public:
    // Where Connect reports what it misses; returns the previous log.
    virtual Core::IMessageLog* SetListener(Core::IMessageLog* log) = 0;
    // Looks up the model objects the widget needs; false when one is missing.
    // Also run in the pre-parse pass, where every look-up answers null and
    // only marks the id as used by the skin.
    virtual bool Connect(IAppGuiConnect& connect) = 0;
    // Forgets what Connect found: the model is going away.
    virtual void Disconnect() = 0;
    virtual ICustomWidgetGraphics* GetGraphics() = 0;
    virtual ICustomWidgetKeyboardHandler* GetKeyboardHandler() = 0;
    virtual ICustomWidgetMouseHandler* GetMouseHandler() = 0;
    virtual ~ICustomWidget() = default;
};

} // namespace Orvex::AppEngine
