#pragma once

#include "Orvex/Serialization/ISerializable.h"

namespace Orvex::Audio
{
namespace DSP
{
class IAudioData;
}
class CAudioData;
} // namespace Orvex::Audio

namespace Orvex::Audio::IO::TCPIO
{

// The "audio" object of a Stream message: an audio data object written with
// WriteAudioData and read with ReadAudioData, whose bounds (channels, floats,
// every channel inside its buffer) guard what a peer sends.
class CAudioDataSerializer : public virtual Serialization::ISerializable
{
public:
    // With owned set, the serializer deletes the data it holds.
    explicit CAudioDataSerializer(DSP::IAudioData* data = nullptr, bool owned = true);
    ~CAudioDataSerializer() override;
    CAudioDataSerializer(const CAudioDataSerializer&) = delete;
    CAudioDataSerializer& operator=(const CAudioDataSerializer&) = delete;

    // Fails when no data is held or a write fails.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Drops the data held, then reads a new one (null when the stream does not
    // describe valid audio data). Always true: the caller tests GetAudioData.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    DSP::IAudioData* GetAudioData() const { return m_data; }
    // The data read by DeSerializeFrom, handed to the caller (who owns it).
    CAudioData* DetachReadData();

private:
    void Drop();

    DSP::IAudioData* m_data;
    CAudioData* m_readData = nullptr;
    bool m_owned;
};

} // namespace Orvex::Audio::IO::TCPIO
