#pragma once

#include "Orvex/Core/TCommand.h"
#include "Platform/PluginFormats/Vst2Effect.h"
#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>
#include <memory>

namespace Orvex::Audio::Plugin
{
class IPluginGUI;
}

namespace OrvexExt::VSTPlugin
{

class CVSTPlug;

// The player's VST 2 editor: the instance's skin GUI inside the window the
// host gives to effEditOpen, its size reported by effEditGetRect (the GUI
// built first in a hidden dummy window when the host asks before opening),
// one idle notification to the GUI on the fourth idle call after an open or
// a size change, and the host asked to follow the skin's size; two hosts
// that do not offer "sizeWindow" get their window resized by the editor.
//
// Threads: the host's GUI thread, as are the GUI's size-changed
// notifications; it need not be the thread that made the effect: an idle
// call on the thread that owns the open editor's windows runs their waiting
// messages. An idle call or a size change after close does nothing.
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

private:
    void OnGUISizeChanged();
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
    Size m_lastSize;
};

} // namespace OrvexExt::VSTPlugin
