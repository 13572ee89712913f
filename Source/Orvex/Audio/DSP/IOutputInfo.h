#pragma once

#include "Orvex/DataModel/IConstObjectInfo.h"

namespace Orvex::Audio::DSP
{

// The description of one output channel: its name and comment.
class IOutputInfo : public virtual DataModel::IConstObjectInfo
{
};

} // namespace Orvex::Audio::DSP
