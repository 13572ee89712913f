/*
 * Creates the open and save file dialog actions from their attributes. CreateAction holds the
 * shared sequence, and the CreateDialogAction overrides only pick the concrete class.
 */
#include "Orvex/AppEngine/GUIActions/CLaunchFileDialogActionFactory.h"

#include "Orvex/AppEngine/GUIActions/CLaunchFileDialogAction.h"
#include "Orvex/Containers/IConstNamedAttributes.h"

namespace Orvex::AppEngine::GUIActions
{

ICustomAction* CLaunchFileDialogActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    // These strings must stay alive across the CreateDialogAction call, which receives plain
    // pointers into them.
    const Core::CCharString filePathStringId = CGUIActionBase::ReadText(attributes, "file_path_string_id");
    const Core::CCharString fileTypes = CGUIActionBase::ReadText(attributes, "file_types", "*");
    CLaunchFileDialogAction* action = CreateDialogAction(filePathStringId.GetString(), fileTypes.GetString());
    // ReadSettings runs before the action is handed out, so its ids are in place by the time
    // Connect is called. A null from an override is passed on to the caller.
    if (action != nullptr)
        action->ReadSettings(attributes);
    return action;
}

CLaunchFileDialogAction* CLaunchFileOpenDialogActionFactory::CreateDialogAction(const char* filePathStringId,
                                                                                const char* fileTypes)
{
    return new CLaunchFileOpenDialogAction(filePathStringId, fileTypes);
}

CLaunchFileDialogAction* CLaunchFileSaveDialogActionFactory::CreateDialogAction(const char* filePathStringId,
                                                                                const char* fileTypes)
{
    return new CLaunchFileSaveDialogAction(filePathStringId, fileTypes);
}

} // namespace Orvex::AppEngine::GUIActions
