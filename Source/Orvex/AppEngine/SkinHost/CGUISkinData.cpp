/*
 * Keeps everything built for one skin document and takes it apart in a fixed order. The Add
 * functions collect what the builder makes, deleting it later except for table rows, child
 * captures and unload commands, which are only pointed to. Teardown has three stages: PreUnload
 * removes native windows, Disconnect cuts the controls from the model and the host, and Unload
 * calls both before it deletes anything. Gestures of child captures feed the same count as the
 * document's own, and the loaded state combines the document's flag with the owner's. Font files
 * are counted across all documents, since the system registration is shared.
 */
#include "Orvex/AppEngine/SkinHost/CGUISkinData.h"

#include "Orvex/GUI/IInputManager.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/ISystemObject.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/Layout/ILayoutCell.h"
#include "Orvex/Layout/ITableLayoutRow.h"
#include "Platform/Raster/PrivateFonts.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace Orvex::AppEngine
{

namespace
{

// How many loaded documents hold each private font file. The builder
// registers a file with the system once however many documents load it, so
// the file leaves the system only with the last of them.
class CFontFileHolders
{
public:
    static CFontFileHolders& Instance()
    {
        static CFontFileHolders instance;
        return instance;
    }
    void Hold(const std::string& path)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        // A path not seen before starts at 0 here. With two documents on one file the count goes
        // to 2; the first Release leaves 1 and returns false, the second reaches 0, erases the
        // entry and returns true.
        ++m_holders[path];
    }
    // True when no document holds the file any more.
    bool Release(const std::string& path)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        const auto found = m_holders.find(path);
        if (found == m_holders.end())
            return true;
        if (--found->second > 0)
            return false;
        m_holders.erase(found);
        return true;
    }

private:
    std::mutex m_lock;
    std::map<std::string, int> m_holders;
};

} // namespace

CGUISkinData::CGUISkinData(System::ITimerProvider* timerProvider, System::IThreadInvoker* invoker, ISkinUI* owner,
                           DataModel::Objects::ICustomPropertyInitFactory* initFactory, Core::IMessageLog* log)
    : m_model(timerProvider, invoker, initFactory, log), m_ownerLoadedRelay(this, &CGUISkinData::OnOwnerLoadedChanged),
      m_childBeginCapture(this, &CGUISkinData::BeginCapture), m_childEndCapture(this, &CGUISkinData::EndCapture),
      m_ownerUnloadRelay(this, &CGUISkinData::PreUnload), m_owner(owner)
{
    if (m_owner == nullptr)
        return;
    // Both relays point into this object, so the destructor has to take them back before anything
    // else goes.
    m_owner->GetLoadedChangedEvent().Connect(m_ownerLoadedRelay);
    m_owner->AddUnloadCommand(m_ownerUnloadRelay);
    m_guiThreadInvoker = m_owner->GetGUIThreadInvoker();
}

CGUISkinData::~CGUISkinData()
{
    // Leaving the owner first means that neither its loaded event nor its unload can call into a
    // document being taken apart.
    if (m_owner != nullptr)
    {
        m_owner->GetLoadedChangedEvent().DisconnectAll(&m_ownerLoadedRelay);
        m_owner->RemoveUnloadCommand(m_ownerUnloadRelay);
    }
    Unload();
}

bool CGUISkinData::IsLoaded() const
{
    return m_loadedFlag && (m_owner == nullptr || m_owner->IsLoaded());
}

void CGUISkinData::SetLoaded(bool loaded)
{
    if (loaded == m_loadedFlag)
        return;
    // The flag alone may change nothing visible: under an owner that is not loaded, IsLoaded is
    // false before and after, and no event is sent. The event then comes from
    // OnOwnerLoadedChanged.
    const bool before = IsLoaded();
    m_loadedFlag = loaded;
    if (IsLoaded() != before)
        m_loadedChangedEvent.Notify();
}

void CGUISkinData::OnOwnerLoadedChanged()
{
    // With the own flag clear the effective state is false whatever the owner does, so there is no
    // change to pass on.
    if (m_loadedFlag)
        m_loadedChangedEvent.Notify();
}

System::IThreadInvoker* CGUISkinData::GetThreadInvokerForRequests()
{
    if (IsLoaded() && m_guiThreadInvoker != nullptr)
        return m_guiThreadInvoker;
    return m_model.GetThreadInvoker();
}

// ---- Registrations ----

void CGUISkinData::AddFontFile(const char* path)
{
    const std::string file = path != nullptr ? path : "";
    // One Hold for each path, however often the document names it, because Unload gives each path
    // back once. A null path is kept as an empty string.
    if (std::find(m_fontFiles.begin(), m_fontFiles.end(), file) != m_fontFiles.end())
        return;
    m_fontFiles.push_back(file);
    CFontFileHolders::Instance().Hold(file);
}

void CGUISkinData::AddWindow(GUI::ISystemObject* window)
{
    if (window != nullptr)
        m_windows.emplace_back(window);
}

void CGUISkinData::AddNativeWidget(GUI::IWidget* widget)
{
    if (widget != nullptr)
        m_nativeWidgets.emplace_back(widget);
}

void CGUISkinData::AddLightWidget(GUI::ILightWidget* widget)
{
    if (widget != nullptr)
        m_lightWidgets.emplace_back(widget);
}

void CGUISkinData::AddLayoutCell(Layout::ILayoutCell* cell)
{
    if (cell != nullptr)
        m_layoutCells.emplace_back(cell);
}

void CGUISkinData::AddTableRow(Layout::ITableLayoutRow* row)
{
    if (row != nullptr)
        m_tableRows.push_back(row);
}

void CGUISkinData::AddAuxiliaryObject(Core::ICommand* object)
{
    if (object != nullptr)
        m_auxiliaryObjects.emplace_back(object);
}

void CGUISkinData::AddChildCapture(Core::IConstCapture& capture)
{
    // All children share the two relays, so a gesture in a child counts exactly like one in this
    // document.
    m_childCaptures.push_back(&capture);
    capture.GetBeginCaptureEvent().Connect(m_childBeginCapture);
    capture.GetEndCaptureEvent().Connect(m_childEndCapture);
}

void CGUISkinData::RemoveChildCapture(Core::IConstCapture& capture)
{
    m_childCaptures.erase(std::remove(m_childCaptures.begin(), m_childCaptures.end(), &capture),
                          m_childCaptures.end());
    capture.GetBeginCaptureEvent().DisconnectAll(&m_childBeginCapture);
    capture.GetEndCaptureEvent().DisconnectAll(&m_childEndCapture);
}

bool CGUISkinData::SetWidgetOpenListHost(ISkinWidgetOpenList* host)
{
    if (host == nullptr)
    {
        m_openListHost = nullptr;
        return m_openList.Execute();
    }
    // The list takes over the host's open state before it joins, so it does not enter an open host
    // as a closed list or the reverse.
    m_openList.SetOpen(host->IsOpen());
    m_openListHost = host;
    host->AddChildList(&m_openList);
    return true;
}

void CGUISkinData::AddUnloadCommand(Core::ICommand& command)
{
    m_unloadCommands.push_back(&command);
}

void CGUISkinData::RemoveUnloadCommand(Core::ICommand& command)
{
    m_unloadCommands.erase(std::remove(m_unloadCommands.begin(), m_unloadCommands.end(), &command),
                           m_unloadCommands.end());
}

// ---- Capture ----

void CGUISkinData::BeginCapture()
{
    if (++m_captureCount == 1)
        m_beginCaptureEvent.Notify();
}

void CGUISkinData::EndCapture()
{
    // An end without a begin is ignored. Were the count to fall to -1, the next begin would bring
    // it to 0 and send no event.
    if (m_captureCount <= 0)
        return;
    if (--m_captureCount == 0)
        m_endCaptureEvent.Notify();
}

// ---- Unloading ----

void CGUISkinData::PreUnload()
{
    // The objects stay alive here and lose only their native side. A host that deactivates first
    // comes through this function again from Unload, so each unload command must bear being run
    // twice.
    for (const std::unique_ptr<GUI::ISystemObject>& window : m_windows)
        window->DestroyNative();
    for (const std::unique_ptr<GUI::IWidget>& widget : m_nativeWidgets)
        widget->DestroyNative();
    // A nested document's relay may remove itself (or others) while it runs.
    const std::vector<Core::ICommand*> commands = m_unloadCommands;
    for (Core::ICommand* command : commands)
    {
        // The copy keeps the loop valid, and this lookup skips a command that an earlier one
        // removed and perhaps deleted. Commands added during the loop wait for the next pass.
        if (std::find(m_unloadCommands.begin(), m_unloadCommands.end(), command) != m_unloadCommands.end())
            command->Execute();
    }
}

void CGUISkinData::ClearLayoutCells()
{
    if (m_layoutCells.empty())
        return;
    // The first cell's parent stands for the host of all root cells.
    Layout::ILayoutCell* host = m_layoutCells.front()->GetParentCell();
    // Layout is switched off for the removals and back on once at the end, so the host does not
    // lay out again for every cell that leaves. A host that had layout off keeps it off.
    const bool hostUpdates = host != nullptr && host->IsLayoutEnabled();
    if (host != nullptr)
        host->SetLayoutEnabled(false, false);
    for (const std::unique_ptr<Layout::ILayoutCell>& cell : m_layoutCells)
        cell->SetLayoutEnabled(false, false);
    for (const std::unique_ptr<Layout::ILayoutCell>& cell : m_layoutCells)
        cell->RemoveFromParent();
    if (host != nullptr && hostUpdates)
        host->SetLayoutEnabled(true, true);
}

void CGUISkinData::DetachLightWidgets()
{
    // Newest first: a widget leaves before the container it was placed in.
    for (auto it = m_lightWidgets.rbegin(); it != m_lightWidgets.rend(); ++it)
    {
        // Leaving the parent also tells the host's input manager to let go.
        GUI::ILightWidget& widget = **it;
        // A widget without a parent has nothing to leave, so its input manager must be told
        // directly; otherwise it could keep a pointer to a widget that Unload is about to delete.
        if (widget.GetParentLightWidget() != nullptr)
            widget.SetParent(nullptr, false, nullptr);
        else if (GUI::IInputManager* manager = widget.GetInputManager())
            manager->OnWidgetRemoved(&widget);
    }
}

void CGUISkinData::Disconnect()
{
    for (Core::IConstCapture* capture : m_childCaptures)
    {
        capture->GetBeginCaptureEvent().DisconnectAll(&m_childBeginCapture);
        capture->GetEndCaptureEvent().DisconnectAll(&m_childEndCapture);
    }
    m_childCaptures.clear();
    if (m_openListHost != nullptr)
    {
        m_openListHost->RemoveChildList(&m_openList);
        m_openListHost = nullptr;
    }
    m_openList.Clear();
    // The controls' disconnections unhook them from model objects: they run
    // while those objects exist, before the model releases them.
    std::vector<std::unique_ptr<Core::ICommand>> objects = std::move(m_auxiliaryObjects);
    // The list is moved to a local first, so a command that registers or drops objects while it
    // runs cannot disturb the loop.
    m_auxiliaryObjects.clear();
    for (const std::unique_ptr<Core::ICommand>& object : objects)
        object->Execute();
    // Deletion starts only after the last command has run, so a command may still reach the other
    // auxiliary objects.
    objects.clear();
    m_model.Clear();
    SetLoaded(false);
    ClearLayoutCells();
    DetachLightWidgets();
}

void CGUISkinData::Unload()
{
    PreUnload();
    Disconnect();
    // The model's objects may refer to widgets, so the model has to be empty before the deletions
    // below.
    m_model.Clear();
    m_layoutCells.clear();
    // Rows are not owned here; they are only taken out of their table.
    for (Layout::ITableLayoutRow* row : m_tableRows)
        row->RemoveFromTable();
    m_tableRows.clear();
    m_windows.clear();
    m_nativeWidgets.clear();
    // Popping from the back deletes the newest widget first, the same order as the detaching. A
    // plain clear() promises no such order.
    while (!m_lightWidgets.empty())
        m_lightWidgets.pop_back();
    for (const std::string& path : m_fontFiles)
    {
        // Runs after the widgets are gone, and only the last document holding the file removes it
        // from the system.
        if (CFontFileHolders::Instance().Release(path))
            Platform::Raster::RemovePrivateFontFile(path.c_str());
    }
    m_fontFiles.clear();
}

} // namespace Orvex::AppEngine
