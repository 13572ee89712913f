/*
 * Routes the copying of a surface description through its read-only interface. Copy construction
 * delegates to the IConstSurfaceInfo constructor, and both assignments end in CopyFrom.
 */
#include "Orvex/DataModel/Objects/CSurfaceInfo.h"

namespace Orvex::DataModel::Objects
{

CSurfaceInfo::CSurfaceInfo(const char* name, const char* comment) : TFunctionInfo(name, comment) {}

// The cast selects the interface overload; without it the constructor would delegate to itself.
CSurfaceInfo::CSurfaceInfo(const CSurfaceInfo& other) : CSurfaceInfo(static_cast<const IConstSurfaceInfo&>(other)) {}

CSurfaceInfo::CSurfaceInfo(const IConstSurfaceInfo& other) : TFunctionInfo(other) {}

CSurfaceInfo& CSurfaceInfo::operator=(const CSurfaceInfo& source)
{
    CopyFrom(static_cast<const IConstSurfaceInfo&>(source));
    return *this;
}

CSurfaceInfo& CSurfaceInfo::operator=(const IConstSurfaceInfo& source)
{
    CopyFrom(source);
    return *this;
}

} // namespace Orvex::DataModel::Objects
