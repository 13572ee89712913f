#pragma once

namespace Orvex::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Orvex::Serialization

namespace Orvex::Audio::DSP
{

class CFilterProductInfo;
class IConstFilterProductInfo;

// The stored form of a product info (the package's "plugin" section): six
// texts and the category as its text. An index outside the table writes no
// category and fails.
bool WriteFilterProductInfo(Serialization::IWriteDataStream& stream, const IConstFilterProductInfo& info);
// Reads what is there; a missing value, or a category text outside the table
// (which keeps the current index), makes the read fail.
bool ReadFilterProductInfo(const Serialization::IReadDataStream& stream, CFilterProductInfo& info);

} // namespace Orvex::Audio::DSP
