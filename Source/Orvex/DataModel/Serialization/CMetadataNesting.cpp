/*
 * Counts the nesting objects alive on each thread separately, so walks on one thread never use up
 * another's levels.
 */
#include "Orvex/DataModel/Serialization/CMetadataNesting.h"

namespace Orvex::Serialization
{

namespace
{
thread_local int t_levels = 0;
}

CMetadataNesting::CMetadataNesting()
{
    ++t_levels;
}

CMetadataNesting::~CMetadataNesting()
{
    --t_levels;
}

bool CMetadataNesting::IsTooDeep()
{
    return t_levels >= kMaxLevels;
}

} // namespace Orvex::Serialization
