#pragma once

#include "Orvex/DataModel/IConstObjectInfo.h"

namespace Orvex::Audio::DSP
{

// The description of one input channel: its name and comment.
class IInputInfo : public virtual DataModel::IConstObjectInfo
{
};

} // namespace Orvex::Audio::DSP
