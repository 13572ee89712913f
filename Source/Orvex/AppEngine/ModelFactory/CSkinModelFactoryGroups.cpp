#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

namespace Orvex::AppEngine
{

void CSkinModelFactory::RegisterGroupHandlers() {}

} // namespace Orvex::AppEngine
