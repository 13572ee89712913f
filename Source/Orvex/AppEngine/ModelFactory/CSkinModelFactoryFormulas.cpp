#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

namespace Orvex::AppEngine
{

void CSkinModelFactory::RegisterFormulaHandlers() {}

} // namespace Orvex::AppEngine
