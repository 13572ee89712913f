// The filter response functions register in this order, so that the
// registry's table lists them the same way in every build.
#include "Orvex/Math/Audio/DSP/Functions/CBiquadGain.h"
#include "Orvex/Math/Audio/DSP/Functions/CBiquadPhaseShift.h"
#include "Orvex/Math/Audio/DSP/Functions/CFilterCascadeGainResponse.h"
#include "Orvex/Math/Audio/DSP/Functions/CMonoQuadGain.h"
#include "Orvex/Math/Audio/DSP/Functions/CMonoQuadPhaseShift.h"
#include "Orvex/Runtime/TStaticFactory.h"

template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::DSP::Functions::CBiquadGain, Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::DSP::Functions::CBiquadPhaseShift, Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::DSP::Functions::CFilterCascadeGainResponse,
                                               Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::DSP::Functions::CMonoQuadGain, Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::DSP::Functions::CMonoQuadPhaseShift,
                                               Orvex::Math::IFunction>;
