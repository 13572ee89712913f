#pragma once

#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"

namespace Orvex::Audio::Plugin
{

// A parameter over a getter and a setter of a MIDI setting (or of a
// learner), taking and giving values of type T; its description is its own.
template <typename Object, typename T>
using TMIDISettingParam =
    DataModel::TCaptureValueWrapper<Object, DataModel::Objects::IConstParamInfo, DataModel::Objects::CParamInfo, T, T>;

} // namespace Orvex::Audio::Plugin
