#include "Common/OrvexExt/VSTPlugin/VSTPlugEditor.h"

#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/OS/ModulePath.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

namespace OrvexExt::VSTPlugin
{

namespace W = Platform::Windowing;

namespace
{

// This module's own class: every module in a host carries its own copy.
const std::string& DummyClassName()
{
    static const std::string name = [] {
        char prefix[32];
        std::snprintf(prefix, sizeof(prefix), "%p",
                      Platform::OS::GetModuleContaining(reinterpret_cast<const void*>(&DummyClassName)));
        return std::string(prefix) + "::_DummyVSTEditorWindowClass64_";
    }();
    return name;
}

W::WindowHandle MakeDummyWindow()
{
    W::WindowSystem& windows = W::WindowSystem::Instance();
    if (!windows.IsWindowClassRegistered(DummyClassName()))
        windows.RegisterWindowClass(W::WindowClass{DummyClassName(), &W::WindowSystem::DefaultProcedure});
    W::WindowCreateInfo info;
    info.className = DummyClassName();
    info.text = "Dummy";
    info.width = 10;
    info.height = 10;
    const W::WindowHandle window = windows.CreateWindow(info);
    // A window of the framework: its adapter goes with the window.
    if (window)
        Orvex::GUI::GetWidgetAdapter(window);
    return window;
}

} // namespace

VSTPlugEditor::VSTPlugEditor(CVSTPlug& effect, Orvex::Audio::Plugin::IPluginGUI* gui, bool namedHost)
    : AEffEditor(&effect), m_gui(gui), m_effect(effect)
{
    if (m_gui != nullptr)
    {
        m_sizeChangedCommand =
            std::make_unique<Orvex::Core::TCommand<VSTPlugEditor>>(this, &VSTPlugEditor::OnGUISizeChanged);
        m_gui->GetSizeChangedEvent().Connect(*m_sizeChangedCommand);
    }
    m_dummyWindow = MakeDummyWindow();
    m_manualHostResize = namedHost && m_effect.canHostDo("sizeWindow") == 0;
}

VSTPlugEditor::~VSTPlugEditor()
{
    if (m_sizeChangedCommand != nullptr && m_gui != nullptr)
        m_gui->GetSizeChangedEvent().DisconnectAll(m_sizeChangedCommand.get());
    m_sizeChangedCommand.reset();
    m_gui = nullptr;
    RetireDummyWindow();
}

void VSTPlugEditor::RetireDummyWindow()
{
    W::WindowSystem& windows = W::WindowSystem::Instance();
    if (windows.IsWindow(m_dummyWindow))
    {
        // Only its owner thread destroys a window: another thread's dummy
        // goes at that thread's next turn.
        if (windows.OwnerThread(m_dummyWindow) == std::this_thread::get_id())
            windows.DestroyWindow(m_dummyWindow);
        else
            windows.Post(m_dummyWindow, W::WM_CLOSE, 0, 0);
    }
    m_dummyWindow = W::WindowHandle();
}

bool VSTPlugEditor::IsCubaseOrNuendoName(const char* fileName)
{
    return fileName != nullptr && (std::strstr(fileName, "Cubase") != nullptr || std::strstr(fileName, "Nuendo") != nullptr);
}

bool VSTPlugEditor::IsCubaseOrNuendoHost()
{
    static const bool named = [] {
        std::string path;
        if (!Platform::OS::GetModulePath(nullptr, path))
            return false;
        const std::string::size_type slash = path.rfind('/');
        return IsCubaseOrNuendoName(path.c_str() + (slash == std::string::npos ? 0 : slash + 1));
    }();
    return named;
}

VSTPlugEditor::Size VSTPlugEditor::GetSize() const
{
    Size size;
    if (m_gui == nullptr)
        return size;
    Orvex::Core::C2DSize guiSize;
    m_gui->GetSize(guiSize);
    size.width = guiSize.width;
    size.height = guiSize.height;
    return size;
}

bool VSTPlugEditor::getRect(ERect** rect)
{
    // Asked before an open: the skin is built in the dummy window so that it
    // has a size. A window takes a parent of its own thread only, and a host
    // may ask from a GUI thread other than the one that made the effect: the
    // dummy is then made again on the asking thread.
    if (!m_isOpen && m_gui != nullptr && m_gui->GetNativeHandle() == 0)
    {
        W::WindowSystem& windows = W::WindowSystem::Instance();
        if (!windows.IsWindow(m_dummyWindow) || windows.OwnerThread(m_dummyWindow) != std::this_thread::get_id())
        {
            RetireDummyWindow();
            m_dummyWindow = MakeDummyWindow();
        }
        if (windows.IsWindow(m_dummyWindow))
            m_gui->AttachToParent(static_cast<std::uintptr_t>(m_dummyWindow.Value()));
    }
    const Size size = GetSize();
    // The host's fields are 16 bits wide: a larger size would wrap round.
    const auto field = [](std::int32_t value) {
        return static_cast<VstInt16>(std::clamp<std::int32_t>(value, 0, std::numeric_limits<VstInt16>::max()));
    };
    m_rect.top = 0;
    m_rect.left = 0;
    m_rect.bottom = field(size.height);
    m_rect.right = field(size.width);
    if (rect != nullptr)
        *rect = &m_rect;
    return true;
}

bool VSTPlugEditor::open(void* ptr)
{
    systemWindow = ptr;
    if (m_gui != nullptr)
    {
        m_gui->AttachToParent(reinterpret_cast<std::uintptr_t>(ptr));
        m_gui->SetVisible(true);
    }
    m_idleNotified = false;
    m_isOpen = true;
    m_idleCount = 0;
    m_lastSize = GetSize();
    return true;
}

void VSTPlugEditor::close()
{
    if (m_gui != nullptr)
        m_gui->Close();
    m_isOpen = false;
    m_idleNotified = false;
}

void VSTPlugEditor::idle()
{
    // A host may run the editor on a GUI thread of its own, not the one that
    // made the effect (Ardour's VST 2 editor thread): its idle calls are the
    // only turns that thread gives the editor's windows to paint and tick.
    if (m_isOpen && m_gui != nullptr)
    {
        W::WindowSystem& windows = W::WindowSystem::Instance();
        const W::WindowHandle window = Orvex::GUI::GetWindowOfNativeWord(m_gui->GetNativeHandle());
        if (windows.IsWindow(window) && windows.OwnerThread(window) == std::this_thread::get_id())
            CVSTPlug::RunThreadMessages();
    }
    if (m_idleNotified)
        return;
    if (m_isOpen && m_idleCount > 2 && m_gui != nullptr)
    {
        m_gui->Idle();
        m_idleNotified = true;
    }
    if (!m_idleNotified)
        ++m_idleCount;
}

void VSTPlugEditor::OnGUISizeChanged()
{
    if (!m_isOpen || m_gui == nullptr)
        return;
    m_idleNotified = false;
    m_idleCount = 0;
    const Size size = GetSize();
    if (m_effect.sizeWindow(size.width, size.height))
        return;
    if (!m_manualHostResize || (size.width == m_lastSize.width && size.height == m_lastSize.height))
        return;
    // The host's window that holds the editor grows with it.
    W::WindowSystem& windows = W::WindowSystem::Instance();
    const W::WindowHandle window = W::WindowHandle::FromValue(m_gui->GetNativeHandle());
    const W::WindowHandle parent = windows.IsWindow(window) ? windows.Parent(window) : W::WindowHandle();
    W::Rect rect;
    if (parent && windows.GetWindowRect(parent, rect))
        windows.SetWindowPos(parent, W::WindowHandle(), 0, 0, rect.Width() + size.width - m_lastSize.width,
                             rect.Height() + size.height - m_lastSize.height,
                             W::SWP_NOMOVE | W::SWP_NOZORDER | W::SWP_NOACTIVATE);
    m_lastSize = size;
}

} // namespace OrvexExt::VSTPlugin
