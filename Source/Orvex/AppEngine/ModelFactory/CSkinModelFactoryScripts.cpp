#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

namespace Orvex::AppEngine
{

void CSkinModelFactory::RegisterScriptHandlers() {}

} // namespace Orvex::AppEngine
