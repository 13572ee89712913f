/*
 * Shows a skin file as an About window. Create opens the native window; OnCreate then prepares the
 * dialog through BeginCreation, sets the product texts, loads the skin and attaches it with
 * ShowSkin.
 */
#include "Orvex/Audio/Plugin/SkinGUI/AppEngine/CGUISkinAboutDialog.h"

#include "Orvex/GUI/CWidgetBase.h"

namespace Orvex::AppEngine
{

CGUISkinAboutDialog::CGUISkinAboutDialog(const char* skinPath, double zoom)
    : m_skinPath(skinPath != nullptr ? skinPath : ""), m_zoom(zoom)
{
}

bool CGUISkinAboutDialog::Create(Platform::Windowing::WindowHandle owner)
{
    return CreateGenericWindow(owner, kClosable | kSystemMenu | kToolWindow);
}

bool CGUISkinAboutDialog::OnCreate(const GUI::IWindowCreateEvent& event)
{
    GUI::CWidgetBase* content = BeginCreation(event, "About ");
    if (content == nullptr)
        return false;
    const DataModel::Objects::CProductInfo& product = GetProductInfo();
    // The variables come before LoadSkinFile because they only reach skins loaded afterwards.
    SetVariable("SOFTWARE_NAME", product.GetName());
    SetVariable("SOFTWARE_VERSION", product.GetVersion());
    SetVariable("SOFTWARE_COPYRIGHT", product.GetCopyright());
    SetVariable("SOFTWARE_COMMENT", product.GetComment());
    if (!GetSkinWidget().LoadSkinFile(m_skinPath.GetString(), m_zoom))
        return false;
    return ShowSkin(*content);
}

} // namespace Orvex::AppEngine
