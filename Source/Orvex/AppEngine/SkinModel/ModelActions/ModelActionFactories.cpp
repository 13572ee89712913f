/*
 * Builds the table that pairs each action name with the factory for it, and hands ownership of the
 * factories to the caller; a new model action needs an entry here to be part of this table.
 */
#include "Orvex/AppEngine/SkinModel/ModelActions/ModelActionFactories.h"

namespace Orvex::AppEngine::ModelActions
{

std::vector<std::pair<std::string, std::unique_ptr<ICustomActionFactory>>> CreateModelActionFactories()
{
    std::vector<std::pair<std::string, std::unique_ptr<ICustomActionFactory>>> factories;
    factories.emplace_back("PCAnalyze", std::make_unique<CPCAnalyzeActionFactory>());
    factories.emplace_back("PCSynthesize", std::make_unique<CPCSynthesizeActionFactory>());
    factories.emplace_back("PCProject", std::make_unique<CPCProjectActionFactory>());
    factories.emplace_back("ScanDirectory", std::make_unique<CScanDirectoryActionFactory>());
    factories.emplace_back("Sequence", std::make_unique<CSequenceActionFactory>());
    return factories;
}

} // namespace Orvex::AppEngine::ModelActions
