/*
 * Wraps one audio data object for writing to or reading from a stream, and tracks whether it must
 * delete that object.
 */
#include "Orvex/Audio/IO/TCPIO/CAudioDataSerializer.h"

#include "Orvex/Audio/AudioDataSerializer.h"
#include "Orvex/Audio/CAudioData.h"

namespace Orvex::Audio::IO::TCPIO
{

CAudioDataSerializer::CAudioDataSerializer(DSP::IAudioData* data, bool owned) : m_data(data), m_owned(owned) {}

CAudioDataSerializer::~CAudioDataSerializer()
{
    Drop();
}

void CAudioDataSerializer::Drop()
{
    if (m_owned)
        delete m_data;
    m_data = nullptr;
    m_readData = nullptr;
}

bool CAudioDataSerializer::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return m_data != nullptr && WriteAudioData(stream, *m_data);
}

bool CAudioDataSerializer::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    Drop();
    m_readData = ReadAudioData(stream);
    m_data = m_readData;
    // Data read here belongs to the serializer, even if it was constructed around data it did not
    // own.
    m_owned = true;
    return true;
}

CAudioData* CAudioDataSerializer::DetachReadData()
{
    CAudioData* data = m_readData;
    // Both pointers are cleared so that Drop cannot delete what the caller now owns; a second call
    // returns null.
    if (data != nullptr && m_data == data)
    {
        m_data = nullptr;
        m_readData = nullptr;
    }
    return data;
}

} // namespace Orvex::Audio::IO::TCPIO
