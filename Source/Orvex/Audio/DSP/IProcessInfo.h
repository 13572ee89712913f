#pragma once

#include "Orvex/Audio/DSP/IIOConfiguration.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// A filter's I/O description: the main configuration (itself), the
// configurations to choose between and the default one's index (-1: none).
class IProcessInfo : public virtual IIOConfiguration
{
public:
    virtual const Containers::IConstVector<IIOConfiguration>& GetIOConfigurations() const = 0;
    virtual std::int32_t GetDefaultIOConfiguration() const = 0;
};

} // namespace Orvex::Audio::DSP
