/*
 * Moves plug-in state between the VST3 interfaces and plain byte vectors. The getters let the
 * plug-in write into a size-limited stream and copy the result out; the setters wrap the caller's
 * bytes in a stream for the plug-in to read.
 */
#include "Orvex/Audio/VST3Host/CVST3StateStream.h"

namespace Orvex::Audio::VST3Host
{

using Steinberg::kResultOk;

Steinberg::tresult PLUGIN_API CVST3StateStream::write(void* buffer, Steinberg::int32 numBytes,
                                                      Steinberg::int32* numBytesWritten)
{
    Steinberg::int64 at = 0;
    tell(&at);
    // The limit applies to where the write would end, and a write that crosses it is refused
    // whole, not shortened. With a limit of 100 and the position at 90, 10 bytes pass and 11 fail.
    if (numBytes > 0 && at + numBytes > m_limit)
    {
        if (numBytesWritten != nullptr)
            *numBytesWritten = 0;
        return Steinberg::kResultFalse;
    }
    return MemoryStream::write(buffer, numBytes, numBytesWritten);
}

namespace
{

bool CopyVST3StreamOut(const CVST3StateStream& stream, std::vector<unsigned char>& out)
{
    const auto* data = reinterpret_cast<const unsigned char*>(stream.getData());
    // A copy is needed because the stream is a local of the caller and its memory goes with it.
    out.assign(data, data + stream.getSize());
    return true;
}

} // namespace

bool GetVST3ComponentState(Steinberg::Vst::IComponent* component, std::vector<unsigned char>& out)
{
    out.clear();
    if (component == nullptr)
        return false;
    CVST3StateStream stream;
    // The output was cleared at the start and is filled only on success, so a refusal leaves it
    // empty.
    return component->getState(&stream) == kResultOk && CopyVST3StreamOut(stream, out);
}

bool GetVST3ControllerState(Steinberg::Vst::IEditController* controller, std::vector<unsigned char>& out)
{
    out.clear();
    if (controller == nullptr)
        return false;
    CVST3StateStream stream;
    return controller->getState(&stream) == kResultOk && CopyVST3StreamOut(stream, out);
}

bool SetVST3ComponentState(Steinberg::Vst::IComponent* component, Steinberg::Vst::IEditController* controller,
                           const unsigned char* data, std::size_t size)
{
    if (component == nullptr || data == nullptr || size == 0)
        return false;
    // The stream is a view: the plug-in reads nothing outside the bytes.
    Steinberg::MemoryStream stream(const_cast<unsigned char*>(data), static_cast<Steinberg::TSize>(size));
    const bool accepted = component->setState(&stream) == kResultOk;
    // The component's reading moved the position, so the stream is rewound for the controller. The
    // controller gets the state even if the component refused it, and its answer is not used.
    if (controller != nullptr && stream.seek(0, Steinberg::IBStream::kIBSeekSet) == kResultOk)
        controller->setComponentState(&stream);
    return accepted;
}

bool SetVST3ControllerState(Steinberg::Vst::IEditController* controller, const unsigned char* data,
                            std::size_t size)
{
    if (controller == nullptr || data == nullptr || size == 0)
        return false;
    Steinberg::MemoryStream stream(const_cast<unsigned char*>(data), static_cast<Steinberg::TSize>(size));
    return controller->setState(&stream) == kResultOk;
}

} // namespace Orvex::Audio::VST3Host
