/*
 * Supplies the load side of the object dialog: a CLoadObjectAction as the inner action and an open
 * dialog for choosing its file. The base class runs the two in turn.
 */
#include "Orvex/AppEngine/GUIActions/CLaunchObjectLoadDialogAction.h"

#include "Orvex/AppEngine/GUIActions/CLoadObjectAction.h"
#include "Orvex/GUI/CFileDialog.h"

namespace Orvex::AppEngine::GUIActions
{

ICustomAction* CLaunchObjectLoadDialogAction::Create(const Containers::IConstNamedAttributes& attributes,
                                                     Core::IMessageLog*)
{
    return new CLaunchObjectLoadDialogAction(attributes);
}

// The inner action gets a reduced attribute set with "load_context" as its context, so a file path
// among the attributes does not reach it; the base sets the path after the dialog.
CLaunchObjectLoadDialogAction::CLaunchObjectLoadDialogAction(const Containers::IConstNamedAttributes& attributes)
    : CLaunchObjectDialogActionBase(
          attributes, std::make_unique<CLoadObjectAction>(InnerAttributes(attributes, "load_context")))
{
}

std::unique_ptr<GUI::Dialogs::CFileDialog> CLaunchObjectLoadDialogAction::MakeDialog() const
{
    auto dialog = std::make_unique<GUI::Dialogs::CFileOpenDialog>();
    dialog->SetFileMustExist(true);
    return dialog;
}

} // namespace Orvex::AppEngine::GUIActions
