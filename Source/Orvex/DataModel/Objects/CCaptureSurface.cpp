/*
 * Gives a surface object its starting function; with null the holder is left untouched.
 */
#include "Orvex/DataModel/Objects/CCaptureSurface.h"

namespace Orvex::DataModel::Objects
{

CCaptureSurface::CCaptureSurface(Math::IBinaryFunction* function, bool owned)
{
    if (function != nullptr)
        GetHolder().Adopt(function, owned);
}

} // namespace Orvex::DataModel::Objects
