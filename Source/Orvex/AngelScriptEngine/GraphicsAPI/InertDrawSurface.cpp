/*
 * Creates the shared inert surface on the first call, exactly once.
 */
#include "Orvex/AngelScriptEngine/GraphicsAPI/InertDrawSurface.h"

namespace Orvex::AngelScriptEngine
{

InertDrawSurface& InertDrawSurface::Instance()
{
    static InertDrawSurface inert;
    return inert;
}

} // namespace Orvex::AngelScriptEngine
