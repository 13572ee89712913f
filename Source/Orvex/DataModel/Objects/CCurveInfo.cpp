/*
 * Routes every copy of a curve description through its IConstCurveInfo form, so that one path
 * serves this class and other implementations alike.
 */
#include "Orvex/DataModel/Objects/CCurveInfo.h"

namespace Orvex::DataModel::Objects
{

CCurveInfo::CCurveInfo(const char* name, const char* comment) : TFunctionInfo(name, comment) {}

// The cast selects the interface overload; without it the constructor would delegate to itself.
CCurveInfo::CCurveInfo(const CCurveInfo& other) : CCurveInfo(static_cast<const IConstCurveInfo&>(other)) {}

CCurveInfo::CCurveInfo(const IConstCurveInfo& other) : TFunctionInfo(other) {}

CCurveInfo& CCurveInfo::operator=(const CCurveInfo& source)
{
    CopyFrom(static_cast<const IConstCurveInfo&>(source));
    return *this;
}

CCurveInfo& CCurveInfo::operator=(const IConstCurveInfo& source)
{
    CopyFrom(source);
    return *this;
}

} // namespace Orvex::DataModel::Objects
