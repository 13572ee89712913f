/*
 * Embeds a plug-in's view in an X11 parent window and keeps a cached size in step with it. Open
 * attaches the view, Close removes it and empties the run loop, and Detach closes and then gives
 * up the view for good. Sizes from both sides pass through UpdateSize, so listeners hear of real
 * changes only. A nonzero m_parentWindow means that removed() is still owed to the view.
 */
#include "Orvex/Audio/VST3Host/CVST3EditorAdapter.h"

namespace Orvex::Audio::VST3Host
{

using Steinberg::kResultOk;

CVST3EditorAdapter::CVST3EditorAdapter(Steinberg::IPlugView* view) : m_view(view)
{
    if (m_view != nullptr)
    {
        m_view->addRef();
        m_view->setFrame(this);
    }
}

CVST3EditorAdapter::~CVST3EditorAdapter()
{
    Detach();
}

Steinberg::tresult PLUGIN_API CVST3EditorAdapter::queryInterface(const Steinberg::TUID iid, void** obj)
{
    if (obj != nullptr && Steinberg::IPlugFrame::iid.equals(iid))
        return Steinberg::ReturnInterface(static_cast<Steinberg::IPlugFrame*>(this), obj);
    if (obj != nullptr && Steinberg::Linux::IRunLoop::iid.equals(iid))
        return Steinberg::ReturnInterface(static_cast<Steinberg::Linux::IRunLoop*>(this), obj);
    return FObject::queryInterface(iid, obj);
}

void CVST3EditorAdapter::UpdateSize(Core::C2DSize size)
{
    if (size.width == m_size.width && size.height == m_size.height)
        return;
    m_size = size;
    m_sizeChanged.Notify();
}

void CVST3EditorAdapter::ReadSize()
{
    Steinberg::ViewRect rect{};
    if (m_view != nullptr && m_view->getSize(&rect) == kResultOk)
        UpdateSize(Core::C2DSize(rect.getWidth(), rect.getHeight()));
}

bool CVST3EditorAdapter::Open(std::uintptr_t parent, std::intptr_t, std::intptr_t)
{
    if (m_view == nullptr || m_view->isPlatformTypeSupported(Steinberg::kPlatformTypeX11EmbedWindowID) != kResultOk)
        return false;
    Close();
    m_parentWindow = parent;
    // Read before attaching, so the size is known even if the view does not call resizeView, and
    // again afterwards because attaching can change it.
    ReadSize();
    const bool attached = m_view->attached(reinterpret_cast<void*>(parent),
                                           Steinberg::kPlatformTypeX11EmbedWindowID) == kResultOk;
    ReadSize();
    if (!attached)
        m_parentWindow = 0;
    return attached;
}

void CVST3EditorAdapter::Close()
{
    // Skipped when nothing is attached, which lets Open, Detach and the destructor call Close
    // freely.
    if (m_parentWindow != 0 && m_view != nullptr)
        m_view->removed();
    m_parentWindow = 0;
    // What the view left registered is never called again.
    m_runLoop.DropAll();
    UpdateSize(Core::C2DSize(0, 0));
}

Steinberg::tresult PLUGIN_API CVST3EditorAdapter::resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize)
{
    if (view == nullptr || view != m_view || newSize == nullptr)
        return Steinberg::kInvalidArgument;
    const Core::C2DSize size(newSize->getWidth(), newSize->getHeight());
    if (size.width != m_size.width || size.height != m_size.height)
    {
        // The cached size is set before onSize, so a view that answers with resizeView for the
        // same size ends here instead of recursing.
        UpdateSize(size);
        m_view->onSize(newSize);
    }
    return kResultOk;
}

void CVST3EditorAdapter::Detach()
{
    Close();
    if (m_view != nullptr)
    {
        // The frame pointer is cleared while the view is still held, so the view keeps no pointer
        // to this object.
        m_view->setFrame(nullptr);
        m_view->release();
        m_view = nullptr;
    }
}

} // namespace Orvex::Audio::VST3Host
