#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

namespace Orvex::AppEngine
{

void CSkinModelFactory::RegisterCurveHandlers() {}

} // namespace Orvex::AppEngine
