/*
 * Stores a written number, first limited to the info's range when m_clamp is set.
 */
#include "Orvex/DataModel/Objects/CCaptureParam.h"

namespace Orvex::DataModel::Objects
{

[[gnu::hot]] void CCaptureParam::StoreValue(double value)
{
    if (m_clamp)
    {
        // The limits are read afresh at each write.
        const IConstParamInfo& info = GetInfo();
        value = Kind::LimitToRange(value, info.GetMin(), info.GetMax());
    }
    GetHolder().SetValue(value);
}

} // namespace Orvex::DataModel::Objects
