/*
 * Sizes the input and output setting collections at construction, treating a negative count as
 * zero, so SetSize never gets one.
 */
#include "Orvex/Audio/Plugin/CMIDIController.h"

#include <algorithm>

namespace Orvex::Audio::Plugin
{

CMIDIController::CMIDIController(std::int32_t inputCount, std::int32_t outputCount)
{
    m_inputSettings.GetStorage().SetSize(std::max(inputCount, 0));
    m_outputSettings.GetStorage().SetSize(std::max(outputCount, 0));
}

} // namespace Orvex::Audio::Plugin
