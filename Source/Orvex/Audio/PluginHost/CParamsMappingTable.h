#pragma once

#include "Orvex/Audio/PluginHost/TDynamicPropertyValueBase.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/ISerializable.h"

#include <cstdint>
#include <vector>

namespace Orvex::Audio::PluginHost
{

// Which hosted parameters each mapping control of a skin drives, as a custom
// property value: entry c belongs to mapping control c and lists the hosted
// parameters it drives, each with the part of the parameter's normalised
// range the control spans. Saved as "map" with "mCount" and one object "m<c>"
// per entry, each holding "pCount" and one object "p<i>" per record. A plain
// value on the thread that owns the property; copies are deep.
class CParamsMappingTable : public TDynamicPropertyValueBase<CParamsMappingTable>
{
public:
    // One hosted parameter driven by a control.
    struct PluginParamIndex : public virtual Serialization::ISerializable
    {
        PluginParamIndex() = default;
        PluginParamIndex(std::int32_t plugin, std::int32_t param, double minValue = 0.0, double maxValue = 1.0)
            : pluginPropIndex(plugin), paramIndex(param), min(minValue), max(maxValue)
        {
        }
        PluginParamIndex(const PluginParamIndex& other) = default;
        PluginParamIndex& operator=(const PluginParamIndex& other) = default;

        bool operator==(const PluginParamIndex& other) const;
        bool operator!=(const PluginParamIndex& other) const { return !(*this == other); }

        // True only when all four values were written.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // True when both indexes were read (or the stream is incremental). A
        // full read without "min" or "max" takes 0 and 1.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // The number after "dsp.input_property" of the property holding the
        // hosted plug-in; -1 for none.
        std::int32_t pluginPropIndex = -1;
        // -1 for none.
        std::int32_t paramIndex = -1;
        double min = 0.0;
        double max = 1.0;
    };

    // The records of one control, in the order they were added.
    struct PluginParamIndexes : public virtual Serialization::ISerializable
    {
        PluginParamIndexes() = default;
        PluginParamIndexes(const PluginParamIndexes& other) = default;
        PluginParamIndexes& operator=(const PluginParamIndexes& other) = default;

        bool operator==(const PluginParamIndexes& other) const { return records == other.records; }

        // Appends the pair with the whole range unless it is present.
        void Add(std::int32_t pluginPropIndex, std::int32_t paramIndex);
        // Remove every record of the pair (of the plug-in); true when one was
        // removed. The others keep their order.
        bool Remove(std::int32_t pluginPropIndex, std::int32_t paramIndex);
        bool RemovePlugin(std::int32_t pluginPropIndex);
        bool IsEmpty() const { return records.empty(); }

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // The "p" list, or on a full read the older form of one record
        // written into the entry itself. One record that names no plug-in or
        // no parameter leaves the entry empty. A "pCount" above the bound
        // fails with the entry unchanged.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        std::vector<PluginParamIndex> records;
    };
    using Entries = std::vector<PluginParamIndexes>;

    static const char* GetStaticTypeName() { return "CParamsMappingTable"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CParamsMappingTable; }

    // `count` empty entries.
    explicit CParamsMappingTable(std::int32_t count = 0);
    CParamsMappingTable(const CParamsMappingTable& other) = default;

    // The entries, one per mapping control; the hosted-plug-in action sizes
    // and edits them.
    Entries& GetEntries() { return m_entries; }
    const Entries& GetEntries() const { return m_entries; }

    // As many entries, each with the same records in the same order.
    bool HoldsSameAs(const CParamsMappingTable& other) const { return m_entries == other.m_entries; }
    // Always true.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // The stored entry count sizes the table. A count ("mCount" or an
    // entry's "pCount") outside the bound fails with the table unchanged.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    Entries m_entries;
};

} // namespace Orvex::Audio::PluginHost
