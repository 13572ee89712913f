#pragma once

#include "Orvex/Audio/DSP/IBusInfo.h"
#include "Orvex/Audio/DSP/IInputInfo.h"
#include "Orvex/Audio/DSP/IOutputInfo.h"
#include "Orvex/Containers/IConstVector.h"

namespace Orvex::Audio::DSP
{

// A named I/O configuration: its input and output channels and their busses.
// The vectors are owned by the configuration.
class IIOConfiguration : public virtual DataModel::IConstObjectInfo
{
public:
    virtual const Containers::IConstVector<IInputInfo>& GetInputs() const = 0;
    virtual const Containers::IConstVector<IOutputInfo>& GetOutputs() const = 0;
    virtual const Containers::IConstVector<IBusInfo>& GetInputBusses() const = 0;
    virtual const Containers::IConstVector<IBusInfo>& GetOutputBusses() const = 0;
};

} // namespace Orvex::Audio::DSP
