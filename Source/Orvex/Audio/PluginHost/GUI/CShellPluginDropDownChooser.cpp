#include "Orvex/Audio/PluginHost/GUI/CShellPluginDropDownChooser.h"

#include "Orvex/Audio/PluginHost/PluginLoadError.h"
#include "Orvex/GUI/Dialogs/CDropDownDialog.h"
#include "Orvex/GUI/WindowHelpers.h"

namespace Orvex::Audio::PluginHost
{

namespace
{

namespace W = Platform::Windowing;

// The error box belongs to the given window's root window, else to the
// active top-level window.
std::uint64_t ResolveErrorOwner(std::uint64_t ownerWindow)
{
    const W::WindowHandle owner = W::WindowHandle::FromValue(ownerWindow);
    return (owner ? GUI::GetTopLevelHandle(owner) : GUI::GetActiveTopWindow()).Value();
}

// Linked whole, so this runs in every program that links the library.
const bool g_installed = [] {
    if (GetShellPluginChooser() == nullptr)
        SetShellPluginChooser(&CShellPluginDropDownChooser::GetInstance());
    SetPluginDialogOwnerResolver(&ResolveErrorOwner);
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
    // Without an owner, the active top-level window owns the dialog.
    const W::WindowHandle owner = W::WindowHandle::FromValue(ownerWindow);
    dialog.SetOwnerHandle(owner ? owner : GUI::GetActiveTopWindow());
    int index = -1;
    if (!dialog.DoModal(index) || index < 0)
        return -1;
    return index;
}

} // namespace Orvex::Audio::PluginHost
