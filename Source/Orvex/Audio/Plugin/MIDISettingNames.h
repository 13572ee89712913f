#pragma once

namespace Orvex::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Orvex::Serialization

namespace Orvex::Audio::Plugin
{

// A code stored by its name: the write fails and writes nothing for a code
// without a name; the read matches the whole text, case-sensitively, and
// fails (code unchanged) for a missing key or an unknown name.
bool WriteNamedCode(Serialization::IWriteDataStream& stream, const char* key, const char* const* names, int count,
                    int code);
bool ReadNamedCode(const Serialization::IReadDataStream& stream, const char* key, const char* const* names, int count,
                   int& code);

// The setter rule of the MIDI settings: store and notify only on a change.
template <typename T, typename TEvent>
void SetAndNotify(T& member, T value, TEvent& changed)
{
    if (member == value)
        return;
    member = value;
    changed.Notify();
}

} // namespace Orvex::Audio::Plugin
