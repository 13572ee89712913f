#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

namespace Orvex::AppEngine
{

void CSkinModelFactory::RegisterActionHandlers() {}

} // namespace Orvex::AppEngine
