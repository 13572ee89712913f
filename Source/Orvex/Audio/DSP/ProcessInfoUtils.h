#pragma once

namespace Orvex::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Orvex::Serialization

namespace Orvex::Audio::DSP
{
class CProcessInfo;
class IProcessInfo;
} // namespace Orvex::Audio::DSP

// Stored form of a process info in any data object: the single form (the main
// configuration) when there is no list, the list form otherwise. Reading is
// bounded: counts are checked before anything is resized.
namespace Orvex::Audio::DSP::ProcessInfoUtils
{

// Largest channel, bus or configuration count a stored process info may ask
// for; larger ones (and negative ones) make the read fail untouched.
constexpr int kMaxStoredCount = 256;

// Writes the child object `name`; true when every value was written.
bool WriteProcessInfo(Serialization::IWriteDataStream& stream, const char* name, const IProcessInfo& info);
// Reads the child object `name` into `info`; a missing value fails the read
// (unless the stream is incremental) without stopping it.
bool ReadProcessInfo(const Serialization::IReadDataStream& stream, const char* name, CProcessInfo& info);

} // namespace Orvex::Audio::DSP::ProcessInfoUtils
