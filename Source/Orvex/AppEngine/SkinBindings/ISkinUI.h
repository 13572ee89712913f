#pragma once

namespace Orvex::Core
{
class ICommand;
class IConstCapture;
class IEventProvider;
} // namespace Orvex::Core

namespace Orvex::GUI
{
class ILightWidget;
class ISystemObject;
class IWidget;
} // namespace Orvex::GUI

namespace Orvex::Layout
{
class ILayoutCell;
class ITableLayoutRow;
} // namespace Orvex::Layout

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::AppEngine
{

class ISkinModel;
class ISkinWidgetOpenList;

// What the skin UI builder registers the objects of one skin document with,
// and how a nested skin finds the skin around it. Implemented by the skin
// hosts' document holder, which releases everything registered here when the
// document is disconnected and unloaded. GUI thread only.
class ISkinUI
{
public:
    // A font file the skin made available to the process; removed at unload.
    virtual void AddFontFile(const char* path) = 0;
    // A window or tooltip of the skin: its native window is destroyed at
    // pre-unload, the object deleted at unload. Owned.
    virtual void AddWindow(GUI::ISystemObject* window) = 0;
    // Native widgets and light widgets the builder created. Owned.
    virtual void AddNativeWidget(GUI::IWidget* widget) = 0;
    virtual void AddLightWidget(GUI::ILightWidget* widget) = 0;
    // A root layout cell of the document. Owned.
    virtual void AddLayoutCell(Layout::ILayoutCell* cell) = 0;
    // A table row, released (RemoveFromTable) at unload.
    virtual void AddTableRow(Layout::ITableLayoutRow* row) = 0;
    // Another object that the disconnection must stop: executed once, in
    // registration order, then deleted, before the model releases its
    // objects (a control is cut from its model object while both exist).
    // The element handlers register the undoing of their connections this
    // way. Owned.
    virtual void AddAuxiliaryObject(Core::ICommand* object) = 0;
    // The document's capture follows the child's begin and end capture events
    // until the child is removed or the document disconnected. Not owned.
    virtual void AddChildCapture(Core::IConstCapture& capture) = 0;
    // Removes every registration of the capture.
    virtual void RemoveChildCapture(Core::IConstCapture& capture) = 0;
    // The list of widgets and windows the document opens with itself.
    virtual ISkinWidgetOpenList& GetWidgetOpenList() = 0;
    // With a list: the document's open list becomes its child and takes its
    // open state. With null: the list is detached and run at once; returns
    // what running it answered (true otherwise).
    virtual bool SetWidgetOpenListHost(ISkinWidgetOpenList* host) = 0;
    // Commands run at pre-unload (nested documents pre-unload this way). Not owned.
    virtual void AddUnloadCommand(Core::ICommand& command) = 0;
    virtual void RemoveUnloadCommand(Core::ICommand& command) = 0;
    // 0 default, 1 "normal", 2 "high".
    virtual int GetRefreshPriority() const = 0;
    virtual void SetRefreshPriority(int priority) = 0;
    // The pixel scale of the document.
    virtual double GetScale() const = 0;
    virtual ISkinModel& GetModel() = 0;
    // The invoker of the GUI thread hosting the skin tree; null until set.
    virtual System::IThreadInvoker* GetGUIThreadInvoker() = 0;
    // The document's own loaded state and, in a nested skin, its owner's.
    virtual bool IsLoaded() const = 0;
    virtual Core::IEventProvider& GetLoadedChangedEvent() = 0;

    virtual ~ISkinUI() = default;
};

} // namespace Orvex::AppEngine
