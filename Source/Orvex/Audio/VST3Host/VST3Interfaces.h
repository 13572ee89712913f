#pragma once

#include "Platform/PluginFormats/Vst3Base.h"

namespace Orvex::Audio::VST3Host
{

// The object's TInterface with a reference of its own, or null when it does
// not answer (or is null).
template <typename TInterface>
TInterface* QueryVST3Interface(Steinberg::FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(TInterface::iid.toTUID(), &result) != Steinberg::kResultOk)
        return nullptr;
    return static_cast<TInterface*>(result);
}

// Gives back a reference, when there is one, and forgets the pointer.
template <typename TInterface>
void ReleaseVST3(TInterface*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}

} // namespace Orvex::Audio::VST3Host
