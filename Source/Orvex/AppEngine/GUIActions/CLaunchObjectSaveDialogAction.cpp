/*
 * Supplies the save side of the object dialog: a CSaveObjectAction as the inner action and a save
 * dialog. Connect derives the default extension from the file types, and MakeDialog applies it
 * later, when the base class executes.
 */
#include "Orvex/AppEngine/GUIActions/CLaunchObjectSaveDialogAction.h"

#include "Orvex/AppEngine/GUIActions/CSaveObjectAction.h"
#include "Orvex/GUI/CFileDialog.h"

namespace Orvex::AppEngine::GUIActions
{

ICustomAction* CLaunchObjectSaveDialogAction::Create(const Containers::IConstNamedAttributes& attributes,
                                                     Core::IMessageLog*)
{
    return new CLaunchObjectSaveDialogAction(attributes);
}

CLaunchObjectSaveDialogAction::CLaunchObjectSaveDialogAction(const Containers::IConstNamedAttributes& attributes)
    : CLaunchObjectDialogActionBase(
          attributes, std::make_unique<CSaveObjectAction>(InnerAttributes(attributes, "save_context")))
{
}

bool CLaunchObjectSaveDialogAction::Connect(IAppModelConnect& model)
{
    // Set before the base lookups, so the extension is available even when Connect returns false.
    m_defaultExtension = GUIActions::GetDefaultExtension(GetFileTypes().GetString());
    return CLaunchObjectDialogActionBase::Connect(model);
}

std::unique_ptr<GUI::Dialogs::CFileDialog> CLaunchObjectSaveDialogAction::MakeDialog() const
{
    auto dialog = std::make_unique<GUI::Dialogs::CFileSaveDialog>();
    // A save may name a new file, so the chosen file is not required to exist.
    dialog->SetFileMustExist(false);
    if (!m_defaultExtension.IsEmpty())
        dialog->SetDefaultExtension(m_defaultExtension.GetString());
    return dialog;
}

} // namespace Orvex::AppEngine::GUIActions
