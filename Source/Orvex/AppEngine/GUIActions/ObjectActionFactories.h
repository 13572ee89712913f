#pragma once

#include "Orvex/AppEngine/GUIActions/CCopyObjectAction.h"
#include "Orvex/AppEngine/GUIActions/CLaunchObjectLoadDialogAction.h"
#include "Orvex/AppEngine/GUIActions/CLaunchObjectSaveDialogAction.h"
#include "Orvex/AppEngine/GUIActions/CLoadObjectAction.h"
#include "Orvex/AppEngine/GUIActions/CPasteObjectAction.h"
#include "Orvex/AppEngine/GUIActions/CSaveObjectAction.h"
#include "Orvex/AppEngine/SkinModel/TCustomActionFactory.h"

// The factories of the object actions, each creating its action from the
// attributes of an ACTION element.
namespace Orvex::AppEngine::GUIActions
{

using CLoadObjectActionFactory = TCustomActionFactory<CLoadObjectAction>;
using CSaveObjectActionFactory = TCustomActionFactory<CSaveObjectAction>;
using CLaunchObjectLoadDialogActionFactory = TCustomActionFactory<CLaunchObjectLoadDialogAction>;
using CLaunchObjectSaveDialogActionFactory = TCustomActionFactory<CLaunchObjectSaveDialogAction>;
using CCopyObjectActionFactory = TCustomActionFactory<CCopyObjectAction>;
using CPasteObjectActionFactory = TCustomActionFactory<CPasteObjectAction>;

} // namespace Orvex::AppEngine::GUIActions
