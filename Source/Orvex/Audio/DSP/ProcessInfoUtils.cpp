/*
 * Stores a filter's I/O description in a named object of a data stream and reads it back. The
 * writer has two layouts: without selectable configurations the main one's fields lie directly in
 * the object, otherwise a "configs" list and a "default_config" index do. No marker tells them
 * apart, so the reader tries the direct fields first and turns to the list when that fails.
 * Success travels up through the nested helpers as a bool, with CReadResult deciding what a
 * missing value means.
 */
#include "Orvex/Audio/DSP/ProcessInfoUtils.h"

#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/DSP/TStreamCalls.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <memory>

namespace Orvex::Audio::DSP::ProcessInfoUtils
{

namespace
{

using Serialization::IReadDataStream;
using Serialization::IWriteDataStream;

// Both ends pass: 0 and kMaxStoredCount are valid, -1 and kMaxStoredCount + 1 are not.
bool IsValidCount(std::int32_t count)
{
    return count >= 0 && count <= kMaxStoredCount;
}

// Two busses give "count" 2 and the objects "bus0" and "bus1". Channel offsets are not written;
// ReadConfiguration has them recomputed.
bool WriteBusses(IWriteDataStream& stream, const char* name, const Containers::IConstVector<IBusInfo>& busses)
{
    return stream.WriteObject(
        name, TSerializeCall([&busses](IWriteDataStream& list) {
            bool result = list.WriteInt("count", busses.GetCount());
            for (std::int32_t i = 0; i < busses.GetCount(); ++i)
            {
                const IBusInfo& bus = *busses.GetAt(i);
                // The write stands left of && so that it still runs after an earlier failure; the
                // list goes on to its end, and one failed item makes the result false.
                result = list.WriteObject(CItemName("bus", i).Get(), TSerializeCall([&bus](IWriteDataStream& item) {
                                              const bool named = item.WriteString("name", bus.GetName());
                                              return item.WriteInt("channels", bus.GetChannelsCount()) && named;
                                          })) &&
                         result;
            }
            return result;
        }));
}

// The names and nesting used here must match ReadConfiguration.
bool WriteConfiguration(IWriteDataStream& stream, const IIOConfiguration& configuration)
{
    bool result = stream.WriteString("name", configuration.GetName());
    result = stream.WriteInt("inputs", configuration.GetInputs().GetCount()) && result;
    result = stream.WriteInt("outputs", configuration.GetOutputs().GetCount()) && result;
    result = WriteBusses(stream, "input_busses", configuration.GetInputBusses()) && result;
    return WriteBusses(stream, "output_busses", configuration.GetOutputBusses()) && result;
}

// What one read found: a missing value fails unless the stream is
// incremental; an invalid value always fails.
class CReadResult
{
public:
    explicit CReadResult(const IReadDataStream& stream) : m_partial(stream.IsIncremental()) {}
    void Found(bool found) { m_allFound = m_allFound && found; }
    void Invalid() { m_invalid = true; }
    // With one value missing, a full stream gives false and an incremental one true; after Invalid
    // both give false.
    bool Get() const { return !m_invalid && (m_allFound || m_partial); }
    bool IsPartial() const { return m_partial; }

private:
    bool m_partial;
    bool m_allFound = true;
    bool m_invalid = false;
};

// Reads "count" and the items prefix0, prefix1, ... into a collection. A bad
// count leaves the collection untouched.
template <typename TCollection, typename TReadItem>
bool ReadList(const IReadDataStream& stream, TCollection& collection, const char* prefix, TReadItem readItem)
{
    CReadResult result(stream);
    // Starts at the present size, so an incremental stream without "count" keeps the list's length
    // and reads into the existing items. A full stream without it reads no items and fails.
    std::int32_t count = collection.GetCount();
    const bool counted = stream.ReadInt("count", count);
    result.Found(counted);
    // Returns before Resize, so a count such as -1 never reaches it.
    if (counted && !IsValidCount(count))
    {
        result.Invalid();
        return false;
    }
    if (counted || result.IsPartial())
    {
        CIOConfiguration::Resize(collection, count);
        for (std::int32_t i = 0; i < collection.GetCount(); ++i)
        {
            auto& element = collection.GetStorage()[i];
            auto read = TDeSerializeCall(
                [&element, &readItem](const IReadDataStream& item) { return readItem(item, element); });
            result.Found(stream.ReadObject(CItemName(prefix, i).Get(), read));
        }
    }
    return result.Get();
}

bool ReadBus(const IReadDataStream& stream, CBusInfo& bus)
{
    CReadResult result(stream);
    char* name = nullptr;
    const bool named = stream.ReadString("name", name);
    // Takes over the array that ReadString allocated and frees it with delete[] on return; a
    // pointer that is still null does no harm.
    std::unique_ptr<char[]> owned(name);
    if (named)
        bus.SetName(name);
    result.Found(named);
    std::int32_t channels = 0;
    const bool counted = stream.ReadInt("channels", channels);
    result.Found(counted);
    // A count out of range fails the read and is not stored, so the bus keeps the channel count it
    // had.
    if (counted && !IsValidCount(channels))
        result.Invalid();
    else if (counted)
        bus.SetChannelsCount(channels);
    return result.Get();
}

bool ReadBusses(const IReadDataStream& stream, const char* name, CIOConfiguration::BusInfos& busses)
{
    auto read =
        TDeSerializeCall([&busses](const IReadDataStream& list) { return ReadList(list, busses, "bus", ReadBus); });
    return stream.ReadObject(name, read);
}

// True only for a count that was found and is valid. A rejected value still lies in count, so
// callers may use it only after true.
bool ReadChannelCount(const IReadDataStream& stream, const char* name, CReadResult& result, std::int32_t& count)
{
    const bool found = stream.ReadInt(name, count);
    result.Found(found);
    if (found && !IsValidCount(count))
    {
        result.Invalid();
        return false;
    }
    return found;
}

bool ReadConfiguration(const IReadDataStream& stream, CIOConfiguration& configuration)
{
    CReadResult result(stream);
    char* name = nullptr;
    const bool named = stream.ReadString("name", name);
    std::unique_ptr<char[]> owned(name);
    result.Found(named);
    configuration.SetName(named ? name : "");
    std::int32_t inputs = 0;
    if (ReadChannelCount(stream, "inputs", result, inputs))
        configuration.SetInputsCount(inputs);
    std::int32_t outputs = 0;
    if (ReadChannelCount(stream, "outputs", result, outputs))
        configuration.SetOutputsCount(outputs);
    result.Found(ReadBusses(stream, "input_busses", configuration.GetEditableInputBusses()));
    result.Found(ReadBusses(stream, "output_busses", configuration.GetEditableOutputBusses()));
    // Runs last because offsets follow from the channel counts of the busses just read: busses of
    // 2, 1 and 2 channels start at 0, 2 and 3.
    configuration.UpdateBusOffsets();
    return result.Get();
}

bool ReadProcessInfoContent(const IReadDataStream& stream, CProcessInfo& info)
{
    // The info is itself the main configuration, so it can be read as one. In the list layout
    // "inputs" is missing here, so a full stream fails and goes on to "configs"; by then the main
    // name has been set to empty text.
    if (ReadConfiguration(stream, info))
    {
        // The direct layout has no selectable configurations, so any left from before are removed.
        CIOConfiguration::Resize(info.GetEditableIOConfigurations(), 0);
        return true;
    }
    auto readList = TDeSerializeCall([&info](const IReadDataStream& list) {
        return ReadList(list, info.GetEditableIOConfigurations(), "config", ReadConfiguration);
    });
    const bool listRead = stream.ReadObject("configs", readList);
    // A full stream without an index resets it to -1, meaning none. A missing index does not fail
    // the read: the return value is the list's alone.
    std::int32_t defaultConfiguration = info.GetDefaultIOConfiguration();
    if (stream.ReadInt("default_config", defaultConfiguration))
        info.SetDefaultIOConfiguration(defaultConfiguration);
    else if (!stream.IsIncremental())
        info.SetDefaultIOConfiguration(-1);
    // The list layout does not store the main configuration's channel counts and busses, so they
    // are renewed once the list is in place. A failed full read skips this.
    if (listRead || stream.IsIncremental())
    {
        info.UpdateChannelCounts();
        info.UpdateBusses();
    }
    return listRead;
}

} // namespace

bool WriteProcessInfo(IWriteDataStream& stream, const char* name, const IProcessInfo& info)
{
    return stream.WriteObject(
        name, TSerializeCall([&info](IWriteDataStream& content) {
            const Containers::IConstVector<IIOConfiguration>& list = info.GetIOConfigurations();
            if (list.GetCount() == 0)
                return WriteConfiguration(content, info);
            const bool listWritten = content.WriteObject(
                "configs", TSerializeCall([&list](IWriteDataStream& configs) {
                    bool result = configs.WriteInt("count", list.GetCount());
                    for (std::int32_t i = 0; i < list.GetCount(); ++i)
                    {
                        const IIOConfiguration& configuration = *list.GetAt(i);
                        result = configs.WriteObject(CItemName("config", i).Get(),
                                                     TSerializeCall([&configuration](IWriteDataStream& item) {
                                                         return WriteConfiguration(item, configuration);
                                                     })) &&
                                 result;
                    }
                    return result;
                }));
            // The index is written even when the list failed, but the result is then false.
            return content.WriteInt("default_config", info.GetDefaultIOConfiguration()) && listWritten;
        }));
}

bool ReadProcessInfo(const IReadDataStream& stream, const char* name, CProcessInfo& info)
{
    auto read =
        TDeSerializeCall([&info](const IReadDataStream& content) { return ReadProcessInfoContent(content, info); });
    return stream.ReadObject(name, read);
}

} // namespace Orvex::Audio::DSP::ProcessInfoUtils
