#include "Orvex/Audio/PluginHost/GUI/CShellPluginDropDownChooser.h"

#include "Orvex/GUI/Dialogs/CDropDownDialog.h"

namespace Orvex::Audio::PluginHost
{

namespace
{

// Linked whole, so this runs in every program that links the library.
const bool g_installed = [] {
    if (GetShellPluginChooser() == nullptr)
        SetShellPluginChooser(&CShellPluginDropDownChooser::GetInstance());
    return true;
}();

} // namespace

CShellPluginDropDownChooser& CShellPluginDropDownChooser::GetInstance()
{
    static CShellPluginDropDownChooser instance;
    return instance;
}

std::int32_t CShellPluginDropDownChooser::Choose(std::uint64_t ownerWindow, const char* title, const char* prompt,
                                                 const std::vector<std::string>& names)
{
    GUI::Dialogs::CDropDownDialog dialog;
    dialog.SetTitle(title);
    dialog.SetMessage(prompt);
    for (const std::string& name : names)
        dialog.AddItem(name.c_str());
    // TODO: without an owner, the active top-level window should own the
    // dialog; the windowing layer's active-window query is not used here yet.
    dialog.SetOwnerHandle(Platform::Windowing::WindowHandle::FromValue(ownerWindow));
    int index = -1;
    if (!dialog.DoModal(index) || index < 0)
        return -1;
    return index;
}

} // namespace Orvex::Audio::PluginHost
