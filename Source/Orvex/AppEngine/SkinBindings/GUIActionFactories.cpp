/*
 * Hands the model a new factory for each row of a constant table that pairs an action type name
 * with the function making its factory. Registration walks the table once from top to bottom; the
 * table itself creates no factory, so the objects come into being during that walk and a second
 * call makes a new set.
 */
#include "Orvex/AppEngine/SkinBindings/GUIActionFactories.h"

#include "Orvex/AppEngine/GUIActions/CLaunchFileDialogActionFactory.h"
#include "Orvex/AppEngine/GUIActions/CLaunchFolderSelectDialogAction.h"
#include "Orvex/AppEngine/GUIActions/COpenDirectoryAction.h"
#include "Orvex/AppEngine/GUIActions/COpenURLAction.h"
#include "Orvex/AppEngine/GUIActions/CShowMessageBoxAction.h"
#include "Orvex/AppEngine/GUIActions/ObjectActionFactories.h"
#include "Orvex/AppEngine/ModelFactory/ICustomAppModel.h"

namespace Orvex::AppEngine
{

namespace
{

// A constructor has no address, so the table points at an instantiation of this instead; the
// conversion to the common interface happens in the return.
template <typename TFactory>
ICustomActionFactory* MakeFactory()
{
    return new TFactory();
}

struct GUIActionType
{
    const char* name;
    ICustomActionFactory* (*make)();
};

using namespace GUIActions;

// In registration order.
constexpr GUIActionType kGUIActionTypes[] = {
    {"DisplayFileOpenDialog", &MakeFactory<CLaunchFileOpenDialogActionFactory>},
    {"DisplayFileSaveDialog", &MakeFactory<CLaunchFileSaveDialogActionFactory>},
    {"DisplayFolderSelectDialog", &MakeFactory<CLaunchFolderSelectDialogActionFactory>},
    {"DisplayMessageBox", &MakeFactory<CShowMessageBoxActionFactory>},
    {"OpenUrl", &MakeFactory<COpenURLActionFactory>},
    {"OpenDirectory", &MakeFactory<COpenDirectoryActionFactory>},
    {"DisplayObjectLoadDialog", &MakeFactory<CLaunchObjectLoadDialogActionFactory>},
    {"DisplayObjectSaveDialog", &MakeFactory<CLaunchObjectSaveDialogActionFactory>},
    {"CopyObject", &MakeFactory<CCopyObjectActionFactory>},
    {"PasteObject", &MakeFactory<CPasteObjectActionFactory>},
    {"LoadObject", &MakeFactory<CLoadObjectActionFactory>},
    {"SaveObject", &MakeFactory<CSaveObjectActionFactory>},
};

} // namespace

void RegisterGUIActionFactories(ICustomAppModel& model)
{
    // Since the call hands over ownership, no pointer is kept here.
    for (const GUIActionType& type : kGUIActionTypes)
        model.AddCustomActionFactory(type.name, type.make(), true);
}

} // namespace Orvex::AppEngine
