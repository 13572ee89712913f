#pragma once

#include "Orvex/Containers/IConstValueVector.h"
#include "Orvex/Containers/IConstVector.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

class IConstFilterProperties;

using VariationsVector = Containers::IConstVector<Containers::IConstValueVector<double>>;

// The property sets at the start ("current") and the end ("next") of a block,
// with per-kind variations: per item, how far it moves per sample (parameters)
// or 1/n when it changed (other kinds). Read on the audio thread.
class IConstFilterPropertiesVariations
{
public:
    virtual const IConstFilterProperties& GetCurrentProperties() const = 0;
    virtual const IConstFilterProperties& GetNextProperties() const = 0;
    // Empty when nothing of that kind changed, else one vector of one value per
    // item of the kind.
    virtual const VariationsVector& GetVariations(std::int32_t kind) const = 0;
    virtual ~IConstFilterPropertiesVariations() = default;
};

} // namespace Orvex::Audio::DSP
