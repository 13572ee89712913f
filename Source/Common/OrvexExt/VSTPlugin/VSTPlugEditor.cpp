#include "Common/OrvexExt/VSTPlugin/VSTPlugEditor.h"

#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"
#include "Common/OrvexExt/VSTPlugin/VSTEditorThread.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/OS/ModulePath.h"
#include "Platform/Windowing/IWindowBackend.h"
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

bool IsX11()
{
    const W::IWindowBackend* backend = W::WindowSystem::Instance().Backend();
    return backend != nullptr && std::strcmp(backend->Name(), "x11") == 0;
}

// Another X client's window (a foreign host's), not one of ours: nothing of
// that client turns our windows' messages but its calls into the effect.
bool IsForeignXWindow(std::uintptr_t parent)
{
    return parent != 0 && IsX11() && Orvex::GUI::GetWindowOfNativeWord(parent).IsNull();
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
    if (m_thread != nullptr)
    {
        // The GUI's windows go on their own thread, before the GUI does.
        Orvex::Audio::Plugin::IPluginGUI* gui = m_gui;
        if ((m_isOpen || m_parkedOnThread) && gui != nullptr)
            m_thread->Run([gui] { gui->Close(); }, CVSTEditorThread::Late::kKeep);
        m_isOpen = false;
        m_parkedOnThread = false;
        m_thread.reset();
    }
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
    Size size{m_rect.right, m_rect.bottom};
    if (m_isOpen && m_thread != nullptr)
    {
        // The size is the editor thread's to read; a thread that did not
        // answer in time leaves the last size given.
        m_thread->Run([this, &size] { size = GetSize(); });
    }
    else if (!m_isOpen && m_gui != nullptr && IsX11())
        ParkOnEditorThread(size);
    else
    {
        // Asked before an open: the skin is built in the dummy window so
        // that it has a size. A window takes a parent of its own thread
        // only, and a host may ask from a GUI thread other than the one that
        // made the effect: the dummy is then made again on the asking thread.
        if (!m_isOpen && m_gui != nullptr)
            AttachToDummyWindow();
        size = GetSize();
    }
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

void VSTPlugEditor::ParkOnEditorThread(Size& size)
{
    // On X11 the skin asked for its size is parked in a dummy window of an
    // editor thread: in another client's window (the usual open) it then
    // only moves into the host's window, on the thread that will run it.
    // A thread of an earlier close that has not ended yet, or a skin still
    // on another thread, leaves the last size given.
    if (m_thread != nullptr && !m_parkedOnThread && !RetireEditorThread())
        return;
    if (m_thread == nullptr && m_gui->GetNativeHandle() != 0)
    {
        W::WindowSystem& windows = W::WindowSystem::Instance();
        const W::WindowHandle parked = Orvex::GUI::GetWindowOfNativeWord(m_gui->GetNativeHandle());
        if (windows.IsWindow(parked) && windows.OwnerThread(parked) != std::this_thread::get_id())
            return;
        m_gui->Close();
    }
    if (m_thread == nullptr)
    {
        auto thread = std::make_unique<CVSTEditorThread>();
        if (!thread->IsRunning())
            return;
        m_thread = std::move(thread);
    }
    // From here the thread may hold the skin's windows, answered in time or
    // not.
    m_parkedOnThread = true;
    m_thread->Run([this, &size] {
        AttachToDummyWindow();
        size = GetSize();
    });
}

void VSTPlugEditor::AttachToDummyWindow()
{
    if (m_gui->GetNativeHandle() != 0)
        return;
    W::WindowSystem& windows = W::WindowSystem::Instance();
    if (!windows.IsWindow(m_dummyWindow) || windows.OwnerThread(m_dummyWindow) != std::this_thread::get_id())
    {
        RetireDummyWindow();
        m_dummyWindow = MakeDummyWindow();
    }
    if (windows.IsWindow(m_dummyWindow))
        m_gui->AttachToParent(static_cast<std::uintptr_t>(m_dummyWindow.Value()));
}

bool VSTPlugEditor::open(void* ptr)
{
    const auto parent = reinterpret_cast<std::uintptr_t>(ptr);
    // Opened again without a close: the windows of the first open go.
    if (m_isOpen)
        close();
    systemWindow = ptr;
    const bool foreign = m_gui != nullptr && IsForeignXWindow(parent);
    if (m_thread != nullptr && !(foreign && m_parkedOnThread))
    {
        // A window of ours: the parked skin comes back to be built on this
        // thread.
        Orvex::Audio::Plugin::IPluginGUI* gui = m_gui;
        if (m_parkedOnThread && gui != nullptr)
            m_thread->Run([gui] { gui->Close(); }, CVSTEditorThread::Late::kKeep);
        m_parkedOnThread = false;
        if (!RetireEditorThread())
            return false;
    }
    {
        const std::lock_guard<std::mutex> lock(m_pendingSizeLock);
        m_sizePending = false;
    }
    if (foreign)
    {
        if (!OpenOnEditorThread(parent))
            return false;
    }
    else if (m_gui != nullptr)
    {
        m_gui->AttachToParent(parent);
        m_gui->SetVisible(true);
        m_lastSize = GetSize();
    }
    m_idleNotified = false;
    m_isOpen = true;
    m_idleCount = 0;
    return true;
}

bool VSTPlugEditor::OpenOnEditorThread(std::uintptr_t parent)
{
    if (m_thread == nullptr)
    {
        // No size asked first on this thread's side: a skin parked in a
        // dummy window of the calling thread is built again on the editor
        // thread.
        W::WindowSystem& windows = W::WindowSystem::Instance();
        if (m_gui->GetNativeHandle() != 0)
        {
            const W::WindowHandle parked = Orvex::GUI::GetWindowOfNativeWord(m_gui->GetNativeHandle());
            if (windows.IsWindow(parked) && windows.OwnerThread(parked) != std::this_thread::get_id())
                return false;
            m_gui->Close();
        }
        m_thread = std::make_unique<CVSTEditorThread>();
    }
    // The skin parked on the thread moves into the host's window there.
    m_parkedOnThread = false;
    bool attached = false;
    const bool ran = m_thread->IsRunning() && m_thread->Run([this, parent, &attached] {
        attached = m_gui->AttachToParent(parent) && m_gui->GetNativeHandle() != 0;
        m_gui->SetVisible(true);
        m_lastSize = GetSize();
        if (!attached)
            m_gui->Close();
    });
    if (ran && attached)
        return true;
    // Nothing of the GUI is left on the thread: the work closed what it
    // made, or, withdrawn, leaves a parked skin to go when the thread is
    // free.
    if (!ran && m_thread->IsRunning())
    {
        Orvex::Audio::Plugin::IPluginGUI* gui = m_gui;
        m_thread->Run([gui] { gui->Close(); }, CVSTEditorThread::Late::kKeep);
    }
    m_thread.reset();
    return false;
}

bool VSTPlugEditor::RetireEditorThread()
{
    if (m_thread == nullptr)
        return true;
    m_thread->Stop();
    if (!m_thread->Join(CVSTEditorThread::kPatience))
        return false;
    m_thread.reset();
    return true;
}

void VSTPlugEditor::close()
{
    if (m_thread != nullptr)
    {
        // The windows go on their thread, after the message it is handling
        // (a paint, a drag); the close returns once the thread has ended. A
        // thread held past the patience (a message box) destroys them when
        // it is free and is waited for at the next open or size question.
        Orvex::Audio::Plugin::IPluginGUI* gui = m_gui;
        if ((m_isOpen || m_parkedOnThread) && gui != nullptr)
            m_thread->Run([gui] { gui->Close(); }, CVSTEditorThread::Late::kKeep);
        m_isOpen = false;
        m_parkedOnThread = false;
        RetireEditorThread();
    }
    else if (m_gui != nullptr)
        m_gui->Close();
    m_isOpen = false;
    m_idleNotified = false;
}

void VSTPlugEditor::idle()
{
    if (m_isOpen && m_thread != nullptr)
        TellHostOfPendingSize();
    else if (m_isOpen && m_gui != nullptr)
    {
        // A host may run the editor on a GUI thread of its own, not the one
        // that made the effect (Ardour's VST 2 editor thread): in a window of
        // ours its idle calls are turns of that thread's messages too.
        W::WindowSystem& windows = W::WindowSystem::Instance();
        const W::WindowHandle window = Orvex::GUI::GetWindowOfNativeWord(m_gui->GetNativeHandle());
        if (windows.IsWindow(window) && windows.OwnerThread(window) == std::this_thread::get_id())
            CVSTPlug::RunThreadMessages();
    }
    if (m_idleNotified)
        return;
    if (m_isOpen && m_idleCount > 2 && m_gui != nullptr)
    {
        Orvex::Audio::Plugin::IPluginGUI* gui = m_gui;
        if (m_thread != nullptr)
            m_thread->Run([gui] { gui->Idle(); });
        else
            gui->Idle();
        m_idleNotified = true;
    }
    if (!m_idleNotified)
        ++m_idleCount;
}

void VSTPlugEditor::OnGUISizeChanged()
{
    if (m_gui == nullptr)
        return;
    if (m_thread != nullptr && m_thread->IsCurrentThread())
    {
        // The host hears of it on its own thread, at its next idle call.
        const Size size = GetSize();
        const std::lock_guard<std::mutex> lock(m_pendingSizeLock);
        m_pendingSize = size;
        m_sizePending = true;
        return;
    }
    if (!m_isOpen)
        return;
    m_idleNotified = false;
    m_idleCount = 0;
    AskHostToFollow(GetSize());
}

void VSTPlugEditor::TellHostOfPendingSize()
{
    Size size;
    {
        const std::lock_guard<std::mutex> lock(m_pendingSizeLock);
        if (!m_sizePending)
            return;
        m_sizePending = false;
        size = m_pendingSize;
    }
    m_idleNotified = false;
    m_idleCount = 0;
    AskHostToFollow(size);
}

void VSTPlugEditor::AskHostToFollow(const Size& size)
{
    if (m_effect.sizeWindow(size.width, size.height) || !m_manualHostResize)
        return;
    if (m_thread != nullptr)
        m_thread->Run([this, size] { GrowHostWindowByHand(size); });
    else
        GrowHostWindowByHand(size);
}

void VSTPlugEditor::GrowHostWindowByHand(const Size& size)
{
    if (m_gui == nullptr || (size.width == m_lastSize.width && size.height == m_lastSize.height))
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
