#pragma once

namespace Orvex::Core
{
class ICommand;
class IEventProvider;
} // namespace Orvex::Core

namespace Orvex::DataModel::Objects
{
class IConstAction;
}

namespace Orvex::Graphics
{
class I2DGraphics;
}

namespace Orvex::GUI
{
class ILightWidget;
class IWidget;
} // namespace Orvex::GUI

namespace Orvex::AppEngine
{

class ISkinUI;

// The host of one skin document as the SKIN element sees it: the builder
// applies the element's attributes through it and binds "window.opacity" and
// "window.loaded" to it. Implemented by the skin widget and the sub-skin
// light widget. GUI thread only.
class ISkinWidget
{
public:
    // The native widget that shows the skin; null for a windowless host.
    virtual GUI::IWidget* GetNativeWidget() = 0;
    // The light widget that receives the document's top widgets.
    virtual GUI::ILightWidget* GetRootLightWidget() = 0;
    virtual void SetAuthor(const char* author) = 0;
    virtual void SetComment(const char* comment) = 0;
    virtual void SetName(const char* name) = 0;
    virtual void SetLanguageVersion(const char* version) = 0;
    virtual void SetEngineVersion(const char* version) = 0;
    virtual void SetShowInfo(bool show) = 0;
    virtual void SetShowWarnings(bool show) = 0;
    virtual void SetShowMessages(bool show) = 0;
    virtual void SetLogFilePath(const char* path) = 0;
    virtual ISkinUI& GetSkinUI() = 0;
    // 0 default, 1 "normal", 2 "high".
    virtual void SetRefreshPriority(int priority) = 0;
    virtual bool IsLoaded() const = 0;
    virtual Core::IEventProvider& GetLoadedChangedEvent() = 0;
    // Replaces (and deletes) the graphics behind the skin; owned.
    virtual void SetBackgroundGraphics(Graphics::I2DGraphics* graphics) = 0;
    virtual void SetWindowOpacity(double opacity) = 0;
    virtual double GetWindowOpacity() const = 0;
    // What a right click on the skin's background runs; owned when told.
    virtual void SetRightClickAction(Core::ICommand* command, bool owned) = 0;
    // A model action as the right-click command, not owned; null clears it.
    // Its own argument form lets the build bind it (and its clearing at
    // disconnection) as an argument command.
    virtual void AttachRightClickAction(const DataModel::Objects::IConstAction* action) = 0;
    // The right-click command, else the host's default context command.
    virtual Core::ICommand* GetContextCommand() = 0;

    virtual ~ISkinWidget() = default;
};

} // namespace Orvex::AppEngine
