#pragma once

#include "Orvex/Core/TCommand.h"
#include "Platform/PluginFormats/Vst2Effect.h"
#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace Orvex::Audio::Plugin
{
class IPluginGUI;
}

namespace OrvexExt::VSTPlugin
{

class CVSTPlug;
class CVSTEditorThread;

// The player's VST 2 editor: the instance's skin GUI inside the window the
// host gives to effEditOpen, its size reported by effEditGetRect (the GUI
// built first in a hidden dummy window when the host asks before opening),
// one idle notification to the GUI on the fourth idle call after an open or
// a size change, and the host asked to follow the skin's size; two hosts
// that do not offer "sizeWindow" get their window resized by the editor.
//
// Threads: the host's GUI thread; it need not be the thread that made the
// effect. In a window of ours (the program hosting its own players, the
// headless back end) the editor's windows are the calling thread's, which
// turns their messages: its own loop, and an idle call on that thread runs
// what waits. In another X client's window (a foreign host's) they belong
// to an editor thread of the plug-in's own (CVSTEditorThread), which runs
// their messages between host calls; open, close, getRect and the GUI's idle
// notification run there and are waited for, and a size the skin reaches
// there is told to the host from its own thread at its next idle call. On
// X11 the size asked before an open parks the skin on such a thread, so
// that an open in a foreign window moves it rather than building it again;
// an open in a window of ours takes it back to the calling thread. An idle
// call or a size change after close does nothing.
class VSTPlugEditor : public AEffEditor
{
public:
    // The width and height of the GUI.
    struct Size
    {
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    // gui is not owned and may be null. namedHost: whether the host is one
    // of the two that resize their window only when told by the editor
    // (IsCubaseOrNuendoHost, which tests replace).
    VSTPlugEditor(CVSTPlug& effect, Orvex::Audio::Plugin::IPluginGUI* gui, bool namedHost = IsCubaseOrNuendoHost());
    ~VSTPlugEditor() override;

    bool getRect(ERect** rect) override;
    bool open(void* ptr) override;
    void close() override;
    bool isOpen() const override { return m_isOpen; }
    void idle() override;
    // The GUI's size, 0 x 0 without one.
    virtual Size GetSize() const;

    // Whether the program's file name (no folders) contains "Cubase" or,
    // failing that, "Nuendo"; found once per process.
    static bool IsCubaseOrNuendoHost();
    static bool IsCubaseOrNuendoName(const char* fileName);

    Platform::Windowing::WindowHandle GetDummyWindow() const { return m_dummyWindow; }
    bool ResizesHostWindow() const { return m_manualHostResize; }
    // Whether the open editor's windows belong to the editor thread; false
    // when closed.
    bool RunsOnEditorThread() const { return m_isOpen && m_thread != nullptr; }

private:
    // Runs on the GUI's thread (the window owner's).
    void OnGUISizeChanged();
    // The host asked to follow the GUI's size (host thread); when it refuses,
    // a named host's window grown by hand on the windows' thread.
    void AskHostToFollow(const Size& size);
    void GrowHostWindowByHand(const Size& size);
    // A size the GUI reached on the editor thread, told to the host now.
    void TellHostOfPendingSize();
    // Opens in another client's X window on an editor thread of its own.
    bool OpenOnEditorThread(std::uintptr_t parent);
    // Asked the size before an open on X11: the skin is built in a dummy
    // window of an editor thread; the size it has (unchanged when the
    // thread is busy or an earlier one has not ended).
    void ParkOnEditorThread(Size& size);
    // The skin not yet in a window goes into the dummy window, made again on
    // the calling thread when another thread made it (a window takes a
    // parent of its own thread only).
    void AttachToDummyWindow();
    // Lets an editor thread left from an earlier close end; false when it
    // still has not within the patience (its windows are still its own).
    bool RetireEditorThread();
    // Lets the dummy window go (see getRect) and forgets it.
    void RetireDummyWindow();

    Orvex::Audio::Plugin::IPluginGUI* m_gui;
    CVSTPlug& m_effect;
    bool m_isOpen = false;
    ERect m_rect{};
    std::unique_ptr<Orvex::Core::TCommand<VSTPlugEditor>> m_sizeChangedCommand;
    int m_idleCount = 0;
    bool m_idleNotified = false;
    Platform::Windowing::WindowHandle m_dummyWindow;
    bool m_manualHostResize = false;
    // Written on the thread of the GUI's windows.
    Size m_lastSize;
    // While the editor sits in another client's X window, and after a close
    // until that thread has ended.
    std::unique_ptr<CVSTEditorThread> m_thread;
    // Closed, with the skin in a dummy window of m_thread (see getRect).
    bool m_parkedOnThread = false;
    std::mutex m_pendingSizeLock;
    bool m_sizePending = false;
    Size m_pendingSize;
};

} // namespace OrvexExt::VSTPlugin
