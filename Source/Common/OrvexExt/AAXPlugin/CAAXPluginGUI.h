#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/GUI/CNullWindow.h"
#include "Platform/PluginFormats/AaxEffectParameters.h"

#include <memory>

namespace Orvex::Audio::Plugin
{
class IPluginGUI;
}

namespace OrvexExt::AAXPlugin
{

// The player's AAX view: the instance's skin GUI (asked of the effect
// parameters each time as 'igui') attached to the host's view container (a
// window id, container type 3), its size reported, and the container asked
// to follow the skin's size while it exists. Before the host gives a view,
// the GUI is parked in a hidden null window so that it has a size. Without a
// GUI the size is (0, 0) and the view operations do nothing.
//
// Threads: the host's GUI thread, as are the GUI's size changes.
class CAAXPluginGUI : public AAX_CEffectGUI
{
public:
    CAAXPluginGUI();
    ~CAAXPluginGUI() override;

    // Public so that hosts and tests may call them apart from
    // SetViewContainer.
    void CreateViewContainer() override;
    void DeleteViewContainer() override;
    AAX_Result GetViewSize(AAX_Point* size) const override;

    // Whether the resize command is connected (tests).
    bool HasResizeCommand() const { return m_resizeCommand != nullptr; }
    const Orvex::GUI::CNullWindow& GetNullWindow() const { return m_nullWindow; }

private:
    Orvex::Audio::Plugin::IPluginGUI* GetGUI() const;
    void DropResizeCommand(Orvex::Audio::Plugin::IPluginGUI* gui);
    void OnGUIResized();

    // GetViewSize parks the GUI here (a const question with a side effect,
    // as the host's interface has it).
    mutable Orvex::GUI::CNullWindow m_nullWindow;
    std::unique_ptr<Orvex::Core::TCommand<CAAXPluginGUI>> m_resizeCommand;
};

} // namespace OrvexExt::AAXPlugin
