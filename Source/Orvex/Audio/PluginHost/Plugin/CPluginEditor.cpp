/*
 * Forwards each editor call to the plug-in GUI and keeps no state beyond the reference, so size
 * and scale are the GUI's own.
 */
#include "Orvex/Audio/PluginHost/Plugin/CPluginEditor.h"

#include "Orvex/Audio/Plugin/IPluginGUI.h"

namespace Orvex::Audio::Plugin
{

Core::C2DSize CPluginEditor::GetSize() const
{
    Core::C2DSize size;
    return m_gui.GetSize(size);
}

Core::IEventProvider& CPluginEditor::GetSizeChangedEvent() const
{
    return m_gui.GetSizeChangedEvent();
}

bool CPluginEditor::Open(std::uintptr_t parent, std::intptr_t, std::intptr_t)
{
    const bool attached = m_gui.AttachToParent(parent);
    // Made visible after attaching, so it appears inside the parent; the result reports the
    // attachment alone.
    m_gui.SetVisible(true);
    return attached;
}

void CPluginEditor::Close()
{
    m_gui.Close();
}

bool CPluginEditor::SetScale(double scale)
{
    return m_gui.SetScale(scale);
}

} // namespace Orvex::Audio::Plugin
