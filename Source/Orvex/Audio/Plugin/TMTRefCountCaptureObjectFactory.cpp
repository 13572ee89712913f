/*
 * Instantiates the input and output object templates in full for text, curve, surface and custom
 * property values, so each of their own members must compile for each kind, even one that nothing
 * calls.
 */
#include "Orvex/Audio/Plugin/TMTRefCountCaptureObjectFactory.h"
#include "Orvex/Audio/Plugin/TMTCaptureObjectFactory.h"

// The four kinds the plug-in internals use, compiled once here.
namespace Orvex::Audio::Plugin
{
// The first argument selects the TMTValueKind traits, which must supply the item operations Store
// uses; the second is the type holding the object's own description.
template class TMTRefCountCaptureObjectFactory<DataModel::Objects::IConstStringInfo, DataModel::Objects::CStringInfo>;
template class TMTRefCountCaptureObjectFactory<DataModel::Objects::IConstCurveInfo, DataModel::Objects::CCurveInfo>;
template class TMTRefCountCaptureObjectFactory<DataModel::Objects::IConstSurfaceInfo, DataModel::Objects::CSurfaceInfo>;
template class TMTRefCountCaptureObjectFactory<DataModel::Objects::IConstCustomPropertyInfo,
                                               DataModel::Objects::CCustomPropertyInfo>;
// Outputs need no items from their kind, only GetDefault, and Clone on values other than texts.
template class TMTCaptureObjectFactory<DataModel::Objects::IConstStringInfo, DataModel::Objects::CStringInfo>;
template class TMTCaptureObjectFactory<DataModel::Objects::IConstCurveInfo, DataModel::Objects::CCurveInfo>;
template class TMTCaptureObjectFactory<DataModel::Objects::IConstSurfaceInfo, DataModel::Objects::CSurfaceInfo>;
template class TMTCaptureObjectFactory<DataModel::Objects::IConstCustomPropertyInfo,
                                       DataModel::Objects::CCustomPropertyInfo>;
} // namespace Orvex::Audio::Plugin
