#include "Common/OrvexExt/VST3Plugin/CVST3PlugEditor.h"

#include "Common/OrvexExt/VST3Plugin/CVST3Plug.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Core/IEventProvider.h"
#include "Platform/PluginFormats/Vst3FObject.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cstring>

namespace OrvexExt::VST3Plugin
{

using Steinberg::kInvalidArgument;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

namespace
{

// The parent kind our layer embeds in, in its exact case.
bool IsX11Type(Steinberg::FIDString type)
{
    return type != nullptr && std::strcmp(type, Steinberg::kPlatformTypeX11EmbedWindowID) == 0;
}

} // namespace

CVST3PlugEditor::CVST3PlugEditor(Orvex::Audio::Plugin::IPluginGUI& gui, CVST3Plug& plug) : m_gui(gui), m_plug(plug)
{
    m_gui.GetSizeChangedEvent().Connect(m_resizeCommand);
    m_plug.addRef();
    m_nullWindow.Show(false);
}

CVST3PlugEditor::~CVST3PlugEditor()
{
    m_gui.GetSizeChangedEvent().DisconnectAll(&m_resizeCommand);
    ReleaseRunLoop();
    m_attached = false;
    CloseIfOwner();
    if (m_nullWindow.HasNativeHandle())
        m_nullWindow.DestroyNative();
    m_plug.release();
}

tresult PLUGIN_API CVST3PlugEditor::queryInterface(const Steinberg::TUID iid, void** obj)
{
    return Steinberg::QueryListedInterfaces<Steinberg::IPlugView, Steinberg::Linux::IEventHandler,
                                            Steinberg::Linux::ITimerHandler>(this, iid, obj);
}

Steinberg::uint32 PLUGIN_API CVST3PlugEditor::addRef()
{
    return ++m_refCount;
}

Steinberg::uint32 PLUGIN_API CVST3PlugEditor::release()
{
    const Steinberg::uint32 left = --m_refCount;
    if (left == 0)
        delete this;
    return left;
}

tresult PLUGIN_API CVST3PlugEditor::isPlatformTypeSupported(Steinberg::FIDString type)
{
    return IsX11Type(type) ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API CVST3PlugEditor::attached(void* parent, Steinberg::FIDString type)
{
    if (!IsX11Type(type))
        return kInvalidArgument;
    // The GUI lives on the host's run loop: without one it would never draw.
    void* runLoop = nullptr;
    if (parent == nullptr || m_frame == nullptr ||
        m_frame->queryInterface(Steinberg::Linux::IRunLoop::iid.toTUID(), &runLoop) != kResultOk || runLoop == nullptr)
        return kResultFalse;
    ReleaseRunLoop();
    m_runLoop = static_cast<Steinberg::Linux::IRunLoop*>(runLoop);
    if (!m_gui.AttachToParent(reinterpret_cast<std::uintptr_t>(parent)))
    {
        ReleaseRunLoop();
        return kResultFalse;
    }
    m_plug.SetEditorOwner(this);
    m_gui.SetVisible(true);
    m_attached = true;
    const int wake = Platform::Windowing::WindowSystem::Instance().WakeDescriptor();
    if (wake >= 0)
        m_runLoop->registerEventHandler(this, wake);
    m_runLoop->registerTimer(this, kTimerMs);
    return kResultOk;
}

tresult PLUGIN_API CVST3PlugEditor::removed()
{
    ReleaseRunLoop();
    m_attached = false;
    CloseIfOwner();
    return kResultOk;
}

tresult PLUGIN_API CVST3PlugEditor::getSize(Steinberg::ViewRect* size)
{
    if (size == nullptr)
        return kResultFalse;
    // Not open anywhere yet (or its window went with the host's): the skin
    // is built in the null window so that it has a size.
    if (m_gui.GetNativeHandle() == 0)
    {
        if (!m_nullWindow.HasNativeHandle())
            m_nullWindow.Create(Platform::Windowing::WindowHandle());
        if (m_gui.AttachToParent(static_cast<std::uintptr_t>(m_nullWindow.GetNativeHandle().Value())))
            m_plug.SetEditorOwner(this);
    }
    Orvex::Core::C2DSize guiSize;
    m_gui.GetSize(guiSize);
    *size = Steinberg::ViewRect{0, 0, guiSize.width, guiSize.height};
    return kResultOk;
}

tresult PLUGIN_API CVST3PlugEditor::setFrame(Steinberg::IPlugFrame* frame)
{
    m_frame = frame;
    return kResultOk;
}

void PLUGIN_API CVST3PlugEditor::onFDIsSet(Steinberg::Linux::FileDescriptor)
{
    RunMainThreadWork();
}

void PLUGIN_API CVST3PlugEditor::onTimer()
{
    RunMainThreadWork();
}

void CVST3PlugEditor::RunMainThreadWork()
{
    // A host may still call a handler it was told to forget.
    if (m_attached)
        m_plug.RunMainThreadWork();
}

void CVST3PlugEditor::OnGUIResized()
{
    // Another view's editor grew, not this one's.
    if (m_frame == nullptr || m_plug.GetEditorOwner() != this)
        return;
    Orvex::Core::C2DSize guiSize;
    m_gui.GetSize(guiSize);
    Steinberg::ViewRect rect{0, 0, guiSize.width, guiSize.height};
    m_frame->resizeView(this, &rect);
}

void CVST3PlugEditor::CloseIfOwner()
{
    // All views of an instance share its GUI: a host that made a newer view
    // (a size probe, a new editor window before the old view's last release)
    // keeps the editor it shows when an older view goes.
    if (m_plug.GetEditorOwner() != this)
        return;
    m_plug.SetEditorOwner(nullptr);
    m_gui.Close();
}

void CVST3PlugEditor::ReleaseRunLoop()
{
    if (m_runLoop == nullptr)
        return;
    Steinberg::Linux::IRunLoop* runLoop = m_runLoop;
    m_runLoop = nullptr;
    runLoop->unregisterEventHandler(this);
    runLoop->unregisterTimer(this);
    runLoop->release();
}

} // namespace OrvexExt::VST3Plugin
