/*
 * Fetches the plug-in's GUI from the effect parameters on every call instead of keeping a pointer,
 * so a missing GUI is dealt with where it is needed. CreateViewContainer connects a resize command
 * to the GUI and then attaches it to the host's window; DeleteViewContainer disconnects the
 * command and closes the GUI. GetViewSize also works outside that pair of calls, by attaching the
 * GUI to m_nullWindow.
 */
#include "Common/OrvexExt/AAXPlugin/CAAXPluginGUI.h"

#include "Common/OrvexExt/AAXPlugin/CAAXPluginParameters.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/GUI/Keys.h"

#include <cstdint>

namespace OrvexExt::AAXPlugin
{

CAAXPluginGUI::CAAXPluginGUI()
{
    m_nullWindow.Show(false);
    // Hosts run their own message loop: the Alt key is read live.
    Orvex::GUI::Keys::SetAsyncAltKeyState(true);
}

CAAXPluginGUI::~CAAXPluginGUI()
{
    // The command calls back into this object, so it is disconnected before the object goes.
    DropResizeCommand(GetGUI());
    if (m_nullWindow.HasNativeHandle())
        m_nullWindow.DestroyNative();
}

Orvex::Audio::Plugin::IPluginGUI* CAAXPluginGUI::GetGUI() const
{
    AAX_CEffectParameters* parameters = GetEffectParameters();
    if (parameters == nullptr)
        return nullptr;
    void* gui = nullptr;
    // GetCustomData accepts only a pointer's size here. A failure looks to callers like having no
    // GUI.
    if (parameters->GetCustomData(CAAXPluginParameters::kGUIDataType, sizeof(gui), &gui, nullptr) != AAX_SUCCESS)
        return nullptr;
    return static_cast<Orvex::Audio::Plugin::IPluginGUI*>(gui);
}

void CAAXPluginGUI::DropResizeCommand(Orvex::Audio::Plugin::IPluginGUI* gui)
{
    // The event was given the command by reference, so it lets go of it before the reset frees it.
    if (m_resizeCommand != nullptr && gui != nullptr)
        gui->GetSizeChangedEvent().DisconnectAll(m_resizeCommand.get());
    m_resizeCommand.reset();
}

void CAAXPluginGUI::CreateViewContainer()
{
    Orvex::Audio::Plugin::IPluginGUI* gui = GetGUI();
    AAX_IViewContainer* container = GetViewContainer();
    if (gui == nullptr || container == nullptr || container->GetType() != AAX_eViewContainer_Type_HWND)
        return;
    // A second call without a delete in between drops the old command first, so one resize is not
    // reported twice.
    DropResizeCommand(gui);
    m_resizeCommand = std::make_unique<Orvex::Core::TCommand<CAAXPluginGUI>>(this, &CAAXPluginGUI::OnGUIResized);
    // Connected before the attach, so that a size change raised while attaching already reaches
    // the container.
    gui->GetSizeChangedEvent().Connect(*m_resizeCommand);
    // The container's pointer is the window id.
    gui->AttachToParent(reinterpret_cast<std::uintptr_t>(container->GetPtr()));
    gui->SetVisible(true);
}

void CAAXPluginGUI::DeleteViewContainer()
{
    Orvex::Audio::Plugin::IPluginGUI* gui = GetGUI();
    if (gui == nullptr)
        return;
    DropResizeCommand(gui);
    gui->Close();
}

AAX_Result CAAXPluginGUI::GetViewSize(AAX_Point* size) const
{
    if (size == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    size->vert = 0.0F;
    size->horz = 0.0F;
    Orvex::Audio::Plugin::IPluginGUI* gui = GetGUI();
    if (gui == nullptr)
        return AAX_SUCCESS;
    // Not open anywhere (or its window went with the host's view): built in
    // the null window so that it has a size.
    if (gui->GetNativeHandle() == 0)
    {
        if (!m_nullWindow.HasNativeHandle())
            m_nullWindow.Create(Platform::Windowing::WindowHandle());
        gui->AttachToParent(static_cast<std::uintptr_t>(m_nullWindow.GetNativeHandle().Value()));
    }
    Orvex::Core::C2DSize guiSize;
    gui->GetSize(guiSize);
    size->vert = static_cast<float>(guiSize.height);
    size->horz = static_cast<float>(guiSize.width);
    return AAX_SUCCESS;
}

void CAAXPluginGUI::OnGUIResized()
{
    Orvex::Audio::Plugin::IPluginGUI* gui = GetGUI();
    AAX_IViewContainer* container = GetViewContainer();
    if (gui == nullptr || container == nullptr)
        return;
    Orvex::Core::C2DSize guiSize;
    gui->GetSize(guiSize);
    // AAX_Point takes the vertical size first: a GUI 800 wide and 600 high gives {600, 800}.
    AAX_Point size{static_cast<float>(guiSize.height), static_cast<float>(guiSize.width)};
    container->SetViewSize(size);
}

} // namespace OrvexExt::AAXPlugin
