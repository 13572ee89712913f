/*
 * Stores a filter's product info as named texts in a stream and reads it back. Writer and reader
 * must agree on the keys, because each value is found by its name. Both go on after a failure and
 * combine the outcomes, so one bad field makes the result false without stopping the others. A
 * failed write can therefore leave a partly written section, and a failed read a partly updated
 * info.
 */
#include "Orvex/Audio/DSP/FilterProductInfoUtils.h"

#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <memory>

namespace Orvex::Audio::DSP
{

namespace
{

// Reads one text and hands it to `apply` when present.
template <typename TApply>
bool ReadText(const Serialization::IReadDataStream& stream, const char* name, TApply apply)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
        return false;
    // A successful read hands over an array that is released here with delete[], even if apply
    // refuses it. The pointer is valid only until apply returns.
    std::unique_ptr<char[]> owned(text);
    return apply(text);
}

} // namespace

bool WriteFilterProductInfo(Serialization::IWriteDataStream& stream, const IConstFilterProductInfo& info)
{
    bool result = stream.WriteString("name", info.GetName());
    // The call stands to the left of && so that it runs even when an earlier write failed; the
    // other way round, the first failure would skip the remaining fields.
    result = stream.WriteString("short_name", CFilterProductInfo::GetOwnShortName(info)) && result;
    result = stream.WriteString("manufacturer", info.GetManufacturer()) && result;
    result = stream.WriteString("version", info.GetVersion()) && result;
    result = stream.WriteString("copyright", info.GetCopyright()) && result;
    result = stream.WriteString("description", info.GetComment()) && result;
    // The category is stored by name, not by index. An index without a name fails only here, after
    // the six texts have been written.
    const char* category = GetFilterCategoryName(info.GetCategory());
    return category != nullptr && stream.WriteString("category", category) && result;
}

bool ReadFilterProductInfo(const Serialization::IReadDataStream& stream, CFilterProductInfo& info)
{
    bool result = ReadText(stream, "name", [&info](const char* text) {
        info.SetName(text);
        return true;
    });
    result = ReadText(stream, "short_name",
                      [&info](const char* text) {
                          info.SetShortName(text);
                          return true;
                      }) &&
             result;
    result = ReadText(stream, "manufacturer",
                      [&info](const char* text) {
                          info.SetManufacturer(text);
                          return true;
                      }) &&
             result;
    result = ReadText(stream, "version",
                      [&info](const char* text) {
                          info.SetVersion(text);
                          return true;
                      }) &&
             result;
    result = ReadText(stream, "copyright",
                      [&info](const char* text) {
                          info.SetCopyright(text);
                          return true;
                      }) &&
             result;
    // The comment travels under the key "description", matching the writer.
    result = ReadText(stream, "description",
                      [&info](const char* text) {
                          info.SetComment(text);
                          return true;
                      }) &&
             result;
    return ReadText(stream, "category",
                    [&info](const char* text) {
                        const std::int32_t category = FindFilterCategory(text);
                        // An unknown category text is refused before SetCategory, so a negative
                        // index never reaches the info; the texts read before it stay applied.
                        if (category < 0)
                            return false;
                        info.SetCategory(category);
                        return true;
                    }) &&
           result;
}

} // namespace Orvex::Audio::DSP
