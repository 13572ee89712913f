/*
 * Gives a native window that has no framework widget a widget which manages its own lifetime.
 * GetWidgetAdapter returns the widget already stored on the window or makes an adapter, whose
 * constructor attaches to the window and enters a process-wide list guarded by a mutex. An adapter
 * deletes itself after its window's WM_NCDESTROY, while DetachAll, run at exit, lets go of the
 * windows first and then deletes the adapters.
 */
#include "Orvex/GUI/CWidgetAdapter.h"

#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowSystem.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace Orvex::GUI
{

namespace
{
namespace W = Platform::Windowing;

// Every live adapter, so that program exit gives every wrapped window its
// procedure back.
struct CWidgetAdapterRegistry
{
    std::mutex lock;
    std::vector<CWidgetAdapter*> adapters;

    CWidgetAdapterRegistry() { std::atexit(&CWidgetAdapter::DetachAll); }
};

CWidgetAdapterRegistry& WidgetAdapterRegistry()
{
    // Not deleted on purpose of order: the exit handler and late destructors still find a usable
    // lock and list.
    static CWidgetAdapterRegistry* registry = new CWidgetAdapterRegistry();
    return *registry;
}

void UnregisterWidgetAdapter(CWidgetAdapter* adapter)
{
    CWidgetAdapterRegistry& registry = WidgetAdapterRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.adapters.erase(std::remove(registry.adapters.begin(), registry.adapters.end(), adapter),
                            registry.adapters.end());
}
} // namespace

CWidgetBase* GetWidgetAdapter(W::WindowHandle window)
{
    if (!window || !W::WindowSystem::Instance().IsWindow(window))
        return nullptr;
    if (CWidgetBase* widget = GetWidgetFromHandle(window))
        return widget;
    return new CWidgetAdapter(window);
}

CWidgetAdapter::CWidgetAdapter(W::WindowHandle window) : m_threadInvoker(window)
{
    AttachNativeWindow(window);
    CWidgetAdapterRegistry& registry = WidgetAdapterRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.adapters.push_back(this);
    m_registered = true;
}

CWidgetAdapter::~CWidgetAdapter()
{
    if (m_registered)
        UnregisterWidgetAdapter(this);
    m_threadInvoker.AttachToParent(W::WindowHandle());
    m_threadInvoker.DropPendingCommands();
}

void CWidgetAdapter::HandleNativeEvent(INativeEvent& event)
{
    // Handling can send the window further messages. If a close handler destroys the window,
    // WM_NCDESTROY runs at depth 2; the object must survive until the outer call brings the depth
    // to 0.
    ++m_depth;
    CWidgetBase::HandleNativeEvent(event);
    if (event.GetMessage() == W::WM_NCDESTROY)
        m_finalMessageSeen = true;
    --m_depth;
    // The base let go of the window at WM_NCDESTROY: deleting touches nothing
    // of it, and only the outermost call may delete what it runs in.
    if (m_finalMessageSeen && m_depth == 0)
        delete this;
}

void CWidgetAdapter::Detach()
{
    DetachNativeWindow();
    m_threadInvoker.AttachToParent(W::WindowHandle());
    m_threadInvoker.DropPendingCommands();
}

std::size_t CWidgetAdapter::GetLiveCount()
{
    CWidgetAdapterRegistry& registry = WidgetAdapterRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    return registry.adapters.size();
}

void CWidgetAdapter::DetachAll()
{
    // The list is taken over under the lock but worked through without it, since detaching and
    // deleting may run code that needs the registry.
    std::vector<CWidgetAdapter*> adapters;
    {
        CWidgetAdapterRegistry& registry = WidgetAdapterRegistry();
        std::lock_guard<std::mutex> guard(registry.lock);
        adapters.swap(registry.adapters);
    }
    for (CWidgetAdapter* adapter : adapters)
    {
        adapter->m_registered = false;
        adapter->Detach();
        delete adapter;
    }
}

} // namespace Orvex::GUI
