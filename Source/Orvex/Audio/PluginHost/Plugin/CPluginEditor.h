#pragma once

#include "Orvex/Audio/PluginHost/Plugin/IPluginEditor.h"

namespace Orvex::Audio::Plugin
{

class IPluginGUI;

// Our own core's editor: the internals' plug-in GUI shown inside the window
// the host provides. GUI thread only.
class CPluginEditor : public virtual IPluginEditor
{
public:
    // The GUI is not owned and outlives the editor.
    explicit CPluginEditor(IPluginGUI& gui) : m_gui(gui) {}

    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() const override;
    // Attaches the GUI to the parent and shows it; the two further words are
    // not used. True when the GUI is attached.
    bool Open(std::uintptr_t parent, std::intptr_t argument1, std::intptr_t argument2) override;
    void Close() override;
    bool SetScale(double scale) override;
    // The GUI keeps its own timers.
    std::int32_t Idle() override { return 0; }
    bool WantsIdle() const override { return false; }

private:
    IPluginGUI& m_gui;
};

} // namespace Orvex::Audio::Plugin
