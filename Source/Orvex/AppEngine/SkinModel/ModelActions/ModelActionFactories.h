#pragma once

#include "Orvex/AppEngine/SkinModel/ModelActions/CPCAnalyzeAction.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/CPCProjectAction.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/CPCSynthesizeAction.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/CScanDirectoryAction.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/CSequenceAction.h"
#include "Orvex/AppEngine/SkinModel/TCustomActionFactory.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex::AppEngine::ModelActions
{

using CPCAnalyzeActionFactory = TCustomActionFactory<CPCAnalyzeAction>;
using CPCProjectActionFactory = TCustomActionFactory<CPCProjectAction>;
using CPCSynthesizeActionFactory = TCustomActionFactory<CPCSynthesizeAction>;
using CScanDirectoryActionFactory = TCustomActionFactory<CScanDirectoryAction>;
using CSequenceActionFactory = TCustomActionFactory<CSequenceAction>;

// The model actions that every model factory offers, by type name ("PCAnalyze",
// "PCSynthesize", "PCProject", "ScanDirectory", "Sequence"), as new factories.
std::vector<std::pair<std::string, std::unique_ptr<ICustomActionFactory>>> CreateModelActionFactories();

} // namespace Orvex::AppEngine::ModelActions
