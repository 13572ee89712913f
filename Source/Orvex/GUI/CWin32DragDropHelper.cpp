/*
 * Connects registered drag sources and drop targets of one window to OLE drag and drop. Incoming
 * drags reach the drop target object, which looks up the target under the pointer and lets a
 * switch pass enter, over, leave and drop on. Outgoing drags begin with PrepareDrag, which picks
 * the source, followed by StartDrag, which runs the blocking loop once the pointer has moved far
 * enough. The objects given to OLE are reference counted and may outlive the helper, so they hold
 * a pointer that Detach clears. Code called during a drag may remove sources or targets or destroy
 * the helper, which explains much of the ordering below.
 */
#include "Orvex/GUI/CWin32DragDropHelper.h"

#include "Orvex/GUI/CDragDropMouseEvent.h"
#include "Orvex/GUI/CDropTargetSwitch.h"
#include "Orvex/GUI/IDragDropSource.h"
#include "Orvex/GUI/IDragDropTarget.h"
#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/Win32DataObjectClipboard.h"
#include "Orvex/GUI/Win32DragDataObject.h"
#include "Platform/Windowing/DragDrop.h"
#include "Platform/Windowing/IDataObject.h"
#include "Platform/Windowing/IDropSource.h"
#include "Platform/Windowing/IDropTarget.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <algorithm>
#include <cstdlib>

namespace Orvex::GUI
{
namespace W = Platform::Windowing;

namespace
{

W::WindowSystem& HelperWindows()
{
    return W::WindowSystem::Instance();
}

template <typename TObject>
W::HResult AnswerInterface(TObject* object, W::InterfaceId id, W::InterfaceId own, void** result)
{
    if (result == nullptr)
        return W::E_POINTER;
    // Each object answers for the base interface and its own one; for others COM requires a null
    // result along with the error.
    if (id != W::InterfaceId::Unknown && id != own)
    {
        *result = nullptr;
        return W::E_NOINTERFACE;
    }
    // A pointer handed out through QueryInterface carries its own reference, which the receiver
    // releases.
    object->AddRef();
    *result = object;
    return W::S_OK;
}

// An operation as the effect the loop understands: only one of copy, move
// and link passes.
std::uint32_t EffectOf(std::int32_t operation)
{
    return static_cast<std::uint32_t>(DragDropOperationFromEffect(operation));
}

std::int32_t Offered(const std::uint32_t* effect)
{
    // Bits outside kDragDropAll are dropped before the targets see the offer.
    return static_cast<std::int32_t>(*effect & static_cast<std::uint32_t>(kDragDropAll));
}

} // namespace

// The window's receiver of drags: finds the registered target under the
// pointer and hands the drag between targets.
class CWin32DragDropHelper::CWin32DropTarget final : public W::IDropTarget
{
public:
    explicit CWin32DropTarget(CWin32DragDropHelper& helper) : m_helper(&helper) {}

    W::HResult QueryInterface(W::InterfaceId id, void** object) override
    {
        return AnswerInterface(this, id, W::InterfaceId::DropTarget, object);
    }
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        // Copied to a local, because the member is gone once the object has deleted itself.
        const std::uint32_t left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    W::HResult DragEnter(W::IDataObject* data, std::uint32_t keyState, W::Point screen,
                         std::uint32_t* effect) override
    {
        return Handle(data, keyState, screen, effect, &CDropTargetSwitch::Enter);
    }
    W::HResult DragOver(std::uint32_t keyState, W::Point screen, std::uint32_t* effect) override
    {
        // OLE passes the data object on entering and dropping but not on moving, so the one kept
        // since DragEnter is used. After a leave it is null and the answer is no effect.
        return Handle(m_data, keyState, screen, effect, &CDropTargetSwitch::Over);
    }
    W::HResult DragLeave() override
    {
        const Guard guard(*this);
        KeepData(nullptr);
        m_targets.Leave();
        return W::S_OK;
    }
    W::HResult Drop(W::IDataObject* data, std::uint32_t keyState, W::Point screen, std::uint32_t* effect) override
    {
        if (effect == nullptr)
            return W::E_INVALIDARG;
        // A target's handler may remove the last target or destroy the helper, which releases the
        // other references. This one puts the deletion off until the call no longer uses any
        // member.
        const Guard guard(*this);
        KeepData(data);
        if (m_helper == nullptr || data == nullptr)
        {
            // The drag ends here without a drop, so the target that was entered last still has to
            // be left.
            m_targets.Leave();
            *effect = W::DROPEFFECT_NONE;
            KeepData(nullptr);
            return W::S_OK;
        }
        const Core::C2DPoint point = ToClient(screen);
        IDragDropTarget* target = m_helper->m_registry.FindDropTargetAt(point);
        // Lives on the stack for this call only, so a target must not keep the pointer.
        Win32DataObjectClipboard clipboard(data);
        // Asks first, then drops: the answer replaces the effect, so the drop is offered only what
        // was agreed. If copy and move are offered and the answer is copy, the drop sees copy
        // alone.
        const CDragDropMouseEvent query(m_helper->m_window, keyState, point);
        *effect = EffectOf(m_targets.QueryDrop(target, &clipboard, &query, Offered(effect)));
        // The drop may end in the helper's removal: only the switch is used
        // from here on.
        const CDragDropMouseEvent drop(m_helper->m_window, keyState, point);
        *effect = EffectOf(m_targets.Drop(target, &clipboard, &drop, Offered(effect)));
        KeepData(nullptr);
        return W::S_OK;
    }

    // The helper is going: later calls find no target.
    void Detach()
    {
        m_helper = nullptr;
        // Leaves the current target while it still exists, since the helper clears its registry
        // only afterwards.
        m_targets.Leave();
    }
    void Forget(const IDragDropTarget* target) { m_targets.Forget(target); }

private:
    using Step = DragDropOperation (CDropTargetSwitch::*)(IDragDropTarget*, System::IClipboard*,
                                                          const IMouseEvent*, std::int32_t);

    // Keeps the object alive through a call that may revoke it.
    class Guard
    {
    public:
        explicit Guard(CWin32DropTarget& target) : m_target(target) { m_target.AddRef(); }
        ~Guard() { m_target.Release(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        CWin32DropTarget& m_target;
    };

    // Private, so that the object cannot be deleted directly or put on the stack; it goes through
    // Release.
    ~CWin32DropTarget() override { KeepData(nullptr); }

    // The common path of entering and moving, which differ only in the switch method passed as the
    // step.
    W::HResult Handle(W::IDataObject* data, std::uint32_t keyState, W::Point screen, std::uint32_t* effect,
                      Step step)
    {
        if (effect == nullptr)
            return W::E_INVALIDARG;
        const Guard guard(*this);
        // During DragOver this is the pointer already kept, so nothing changes.
        KeepData(data);
        if (m_helper == nullptr || data == nullptr)
        {
            *effect = W::DROPEFFECT_NONE;
            return W::S_OK;
        }
        const Core::C2DPoint point = ToClient(screen);
        // Looked up anew on every call, so targets added, removed or moved during a drag count at
        // once.
        IDragDropTarget* target = m_helper->m_registry.FindDropTargetAt(point);
        Win32DataObjectClipboard clipboard(data);
        const CDragDropMouseEvent event(m_helper->m_window, keyState, point);
        *effect = EffectOf((m_targets.*step)(target, &clipboard, &event, Offered(effect)));
        return W::S_OK;
    }

    void KeepData(W::IDataObject* data)
    {
        if (data == m_data)
            return;
        // The new object is referenced and stored before the old one is released, so whatever that
        // release triggers finds a valid member.
        if (data != nullptr)
            data->AddRef();
        W::IDataObject* old = m_data;
        m_data = data;
        if (old != nullptr)
            old->Release();
    }

    // Needs a helper: callers check for null first.
    Core::C2DPoint ToClient(W::Point screen) const
    {
        W::Point point = screen;
        HelperWindows().ScreenToClient(m_helper->m_window, point);
        return Core::C2DPoint(point.x, point.y);
    }

    // Null after Detach; from then on drags get no effect.
    CWin32DragDropHelper* m_helper;
    // Starts at one for the creator, here the helper, which gives it back in RevokeDropTarget.
    std::uint32_t m_references = 1;
    W::IDataObject* m_data = nullptr;
    CDropTargetSwitch m_targets;
};

// The drag loop's questions to the side that started the drag.
class CWin32DragDropHelper::CWin32DropSource final : public W::IDropSource
{
public:
    explicit CWin32DropSource(CWin32DragDropHelper& helper) : m_helper(&helper) {}

    W::HResult QueryInterface(W::InterfaceId id, void** object) override
    {
        return AnswerInterface(this, id, W::InterfaceId::DropSource, object);
    }
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    W::HResult QueryContinueDrag(bool escapePressed, std::uint32_t keyState) override
    {
        // Escape wins over the buttons: pressing it cancels even if the button is released at the
        // same moment.
        if (escapePressed)
            return W::DRAGDROP_S_CANCEL;
        // The drag lasts as long as the left button is held; letting go of it drops.
        return (keyState & W::MK_LBUTTON) != 0 ? W::S_OK : W::DRAGDROP_S_DROP;
    }
    W::HResult GiveFeedback(std::uint32_t effect) override
    {
        // The helper's source is null once it was removed during the loop, and the system's
        // cursors take over.
        IDragDropSource* source = m_helper != nullptr ? m_helper->m_dragSource : nullptr;
        if (source == nullptr)
            return W::DRAGDROP_S_USEDEFAULTCURSORS;
        return source->OnDragFeedback(DragDropOperationFromEffect(static_cast<std::int32_t>(effect)))
                   ? W::S_OK
                   : W::DRAGDROP_S_USEDEFAULTCURSORS;
    }

    void Detach() { m_helper = nullptr; }

private:
    ~CWin32DropSource() override = default;

    // Cleared by the helper's destructor or at the end of StartDrag, whichever comes first.
    CWin32DragDropHelper* m_helper;
    std::uint32_t m_references = 1;
};

// The data side of the drag in progress, as its data object sees it: it
// stops reaching the source once the source is removed or the loop ends.
class CWin32DragDropHelper::CLoopSource final : public IDragDropSource
{
public:
    void Set(IDragDropSource* source) { m_source = source; }
    void Forget() { m_source = nullptr; }

    Containers::IConstValueIterator<const char*>* CreateTypesIterator() override
    {
        // Without a source there is no iterator, so callers must expect null.
        return m_source != nullptr ? m_source->CreateTypesIterator() : nullptr;
    }
    bool WriteData(System::IClipboard* target, const char* type) override
    {
        return m_source != nullptr && m_source->WriteData(target, type);
    }
    // Only the questions about data are passed on. The others belong to the helper, which asks the
    // real source itself, so they get neutral answers here.
    bool CanStartDrag(const Core::C2DPoint&) override { return false; }
    Graphics::ISharedBitmap* GetDragImage() override { return nullptr; }
    Core::C2DPoint GetDragImageOffset() override { return Core::C2DPoint(); }
    bool HasType(const char* type) override { return m_source != nullptr && m_source->HasType(type); }
    std::int32_t BeginDrag(const IMouseEvent&) override { return 0; }
    bool OnDragFeedback(DragDropOperation) override { return false; }
    void EndDrag(DragDropOperation) override {}

private:
    IDragDropSource* m_source = nullptr;
};

// The two shared objects exist from the start so that StartDrag can hold copies that survive the
// helper.
CWin32DragDropHelper::CWin32DragDropHelper()
    : m_loopData(std::make_shared<CLoopSource>()), m_alive(std::make_shared<bool>(true))
{
}

// May run inside the drag loop of StartDrag. The alive flag tells that call to leave the members
// alone, and the loop's data and drop source are cut off so that they no longer reach the helper
// or the source.
CWin32DragDropHelper::~CWin32DragDropHelper()
{
    *m_alive = false;
    m_loopData->Forget();
    if (m_loopSource != nullptr)
        m_loopSource->Detach();
    RevokeDropTarget();
    m_registry.Clear();
}

void CWin32DragDropHelper::SetWindow(W::WindowHandle window)
{
    if (window == m_window)
        return;
    // Must come before the new handle is stored, as the registration is revoked on the old window.
    RevokeDropTarget();
    m_window = window;
    // A window is registered only while there are targets, so one without them does not take part
    // in drops.
    if (m_window && m_registry.HasDropTargets())
        RegisterDropTarget();
}

W::HResult CWin32DragDropHelper::RegisterDropTarget()
{
    // Without a window this counts as success; SetWindow registers later if there are targets by
    // then.
    if (m_dropTarget != nullptr || !m_window)
        return W::S_OK;
    // Registering needs OLE on this thread. Initializations are counted, so each successful
    // registration is matched by the one OleUninitialize in RevokeDropTarget.
    W::OleInitialize(nullptr);
    m_dropTarget = new CWin32DropTarget(*this);
    // On success OLE takes a reference of its own and keeps it until the window is revoked.
    const W::HResult result = W::RegisterDragDrop(m_window, m_dropTarget);
    if (W::Failed(result))
    {
        // Nothing holds the target but us: undo, so a later call tries again.
        m_dropTarget->Detach();
        m_dropTarget->Release();
        m_dropTarget = nullptr;
        W::OleUninitialize();
    }
    return result;
}

void CWin32DragDropHelper::RevokeDropTarget()
{
    if (m_dropTarget == nullptr)
        return;
    CWin32DropTarget* target = m_dropTarget;
    // Cleared first, so a nested call from the steps below finds nothing left to revoke.
    m_dropTarget = nullptr;
    if (m_window)
        W::RevokeDragDrop(m_window);
    // Detaching comes before the helper's reference goes, as the release may delete the object. If
    // a drop call is running, its guard keeps the object until that call returns.
    target->Detach();
    target->Release();
    W::OleUninitialize();
}

bool CWin32DragDropHelper::AddDragSource(IDragDropSource* source)
{
    return m_registry.AddDragSource(source);
}

bool CWin32DragDropHelper::RemoveDragSource(IDragDropSource* source)
{
    if (!m_registry.RemoveDragSource(source))
        return false;
    const auto& sources = m_registry.GetDragSources();
    // The pointers are dropped only when the source is no longer listed at all; one that is still
    // listed can go on with its drag.
    if (std::find(sources.begin(), sources.end(), source) == sources.end())
    {
        if (m_currentSource == source)
            m_currentSource = nullptr;
        if (m_dragSource == source)
        {
            m_dragSource = nullptr;
            // The data object may still be held elsewhere, so it has to stop asking this source
            // now.
            m_loopData->Forget();
        }
    }
    return true;
}

bool CWin32DragDropHelper::AddDropTarget(IDragDropTarget* target)
{
    if (!m_registry.AddDropTarget(target))
        return false;
    // The result is not passed on: the target stays in the registry either way, and the next
    // target added tries the registration again.
    RegisterDropTarget();
    return true;
}

bool CWin32DragDropHelper::RemoveDropTarget(IDragDropTarget* target)
{
    if (!m_registry.RemoveDropTarget(target))
        return false;
    // The switch may still have this target as its current one, and the caller may delete it after
    // this call.
    if (m_dropTarget != nullptr && !m_registry.HasDropTarget(target))
        m_dropTarget->Forget(target);
    if (!m_registry.HasDropTargets())
        RevokeDropTarget();
    return true;
}

bool CWin32DragDropHelper::PrepareDrag(const IMouseEvent& event)
{
    const Core::C2DPoint point = event.GetPosition();
    // Stored even when no drag can begin; StartDrag measures the distance from here.
    m_startPoint = point;
    if (!m_registry.HasDragSources() || !event.IsButtonDown(0))
        return false;
    m_currentSource = m_registry.FindDragSourceAt(point);
    return m_currentSource != nullptr;
}

bool CWin32DragDropHelper::StartDrag(const IMouseEvent& event)
{
    // A nested call from within the loop stops at the dragging flag.
    if (m_currentSource == nullptr || m_dragging || !event.IsButtonDown(0))
        return false;
    const Core::C2DPoint point = event.GetPosition();
    const W::WindowSystem& windows = HelperWindows();
    // The pointer has to leave a box around the start point on either axis. With a metric of 4, a
    // move of 2 pixels is still inside and one of 3 starts the drag. Widening to long long keeps
    // the subtraction from overflowing.
    if (std::abs(static_cast<long long>(point.x) - m_startPoint.x) <= windows.GetSystemMetrics(W::SM_CXDRAG) / 2 &&
        std::abs(static_cast<long long>(point.y) - m_startPoint.y) <= windows.GetSystemMetrics(W::SM_CYDRAG) / 2)
        return false;

    IDragDropSource* source = m_currentSource;
    const std::int32_t allowed = source->BeginDrag(event);
    // The source refuses for now; it stays current, so the next call asks it again.
    if (allowed == 0)
        return false;
    m_dragSource = source;
    m_loopData->Set(source);
    // The data object gets a raw pointer, so this copy keeps the target of that pointer alive if
    // the helper goes during the loop.
    const std::shared_ptr<CLoopSource> loopData = m_loopData;
    W::IDataObject* data = new Win32DragDataObject(loopData.get());
    auto* dropSource = new CWin32DropSource(*this);
    m_loopSource = dropSource;
    m_dragging = true;
    // A copy of the shared flag that can be read after the helper is gone.
    const std::shared_ptr<bool> alive = m_alive;
    W::OleInitialize(nullptr);
    std::uint32_t effect = W::DROPEFFECT_NONE;
    // Blocks until the drag ends and handles messages meanwhile, so almost any other method of
    // this helper can run before it returns, the destructor included.
    const W::HResult result =
        W::DoDragDrop(data, dropSource, static_cast<std::uint32_t>(allowed & kDragDropAll), &effect);
    W::OleUninitialize();
    // If the helper was destroyed in the loop, no member may be touched; the releases below use
    // locals only.
    if (*alive)
    {
        // Others may still hold a reference to the drop source, so it must forget the helper.
        dropSource->Detach();
        m_loopSource = nullptr;
        m_dragging = false;
        m_currentSource = nullptr;
        // A source removed during the loop is not told how it ended; a failed
        // loop still ends the drag the source began.
        IDragDropSource* ended = m_dragSource;
        m_dragSource = nullptr;
        m_loopData->Forget();
        if (ended != nullptr)
        {
            // Called after all state is reset, so the source may start over or even destroy the
            // helper here. Anything but a completed drop, a cancel or an error included, is
            // reported as no operation.
            ended->EndDrag(result == W::DRAGDROP_S_DROP ? DragDropOperationFromEffect(static_cast<std::int32_t>(effect))
                                                       : kDragDropNone);
        }
    }
    // Gives back the references held since creation; no members are used from here on.
    dropSource->Release();
    data->Release();
    // Means that a drag took place, not that anything was dropped.
    return true;
}

} // namespace Orvex::GUI
