/*
 * Times how fast a preset is turned into XML and back, through text in memory and through a file.
 * CPresetState writes ten CModuleState children, and each child writes a hundred values under
 * names that its constructor fixes, so a second object can read back what the first wrote. The
 * load cases prepare their text or file before the timed loop, so this work is not measured. Each
 * pass builds a new document and so finds nothing left by an earlier pass. Items are counted as
 * single values, 1,000 for each pass.
 */
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace
{

using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::ISerializable;
using Orvex::Serialization::IWriteDataStream;

constexpr int kModules = 10;
constexpr int kValuesPerModule = 100; // 1,000 values in all

// One module of a preset: a hundred parameters of mixed kinds, as a plug-in
// state holds them.
class CModuleState : public ISerializable
{
public:
    explicit CModuleState(int seed)
    {
        for (int i = 0; i < kValuesPerModule; ++i)
        {
            m_names.push_back("param" + std::to_string(i));
            // Values differ between modules and grow with the index: seed 2 and index 5 give 0.001
            // * 205 + 0.1 = 0.305. Over the ten modules they run from 0.1 to 1.099.
            m_values.push_back(0.001 * (seed * kValuesPerModule + i) + 0.1);
        }
    }

    bool SerializeTo(IWriteDataStream& stream) const override
    {
        bool ok = true;
        for (int i = 0; i < kValuesPerModule; ++i)
        {
            const char* name = m_names[static_cast<std::size_t>(i)].c_str();
            const double value = m_values[static_cast<std::size_t>(i)];
            // The index alone decides the kind, and DeSerializeFrom splits in the same way. A
            // change to one switch needs the same change in the other, or a value is read as
            // another kind than it was written.
            switch (i % 4)
            {
            // The call stands before "&& ok", so a failed write does not keep the later ones from
            // running, while ok stays false to the end.
            case 0: ok = stream.WriteDouble(name, value) && ok; break;
            case 1: ok = stream.WriteInt(name, static_cast<std::int32_t>(value * 1000.0)) && ok; break;
            case 2: ok = stream.WriteBool(name, (i & 2) != 0) && ok; break;
            default: ok = stream.WriteString(name, "a preset text value") && ok; break;
            }
        }
        return ok;
    }

    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        bool ok = true;
        for (int i = 0; i < kValuesPerModule; ++i)
        {
            const char* name = m_names[static_cast<std::size_t>(i)].c_str();
            switch (i % 4)
            {
            // Only the doubles go back into m_values. The other kinds are read into locals and
            // dropped, so their reading is timed but leaves the object as it was.
            case 0: ok = stream.ReadDouble(name, m_values[static_cast<std::size_t>(i)]) && ok; break;
            case 1:
            {
                std::int32_t value = 0;
                ok = stream.ReadInt(name, value) && ok;
                break;
            }
            case 2:
            {
                bool value = false;
                ok = stream.ReadBool(name, value) && ok;
                break;
            }
            default:
            {
                // The buffer belongs to the caller and is freed with delete[]. It starts as null
                // because delete[] does nothing on a null pointer, should no text be stored.
                char* text = nullptr;
                ok = stream.ReadString(name, text) && ok;
                delete[] text;
                break;
            }
            }
        }
        return ok;
    }

private:
    std::vector<std::string> m_names;
    std::vector<double> m_values;
};

class CPresetState : public ISerializable
{
public:
    CPresetState()
    {
        for (int i = 0; i < kModules; ++i)
        {
            m_names.push_back("module" + std::to_string(i));
            m_modules.emplace_back(i);
        }
    }

    bool SerializeTo(IWriteDataStream& stream) const override
    {
        bool ok = true;
        for (std::size_t i = 0; i < m_modules.size(); ++i)
            ok = stream.WriteObject(m_names[i].c_str(), m_modules[i]) && ok;
        return ok;
    }

    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        bool ok = true;
        for (std::size_t i = 0; i < m_modules.size(); ++i)
            ok = stream.ReadObject(m_names[i].c_str(), m_modules[i]) && ok;
        return ok;
    }

private:
    // Runs parallel to m_modules: the name at an index is the key for writing and reading the
    // module at that index.
    std::vector<std::string> m_names;
    std::vector<CModuleState> m_modules;
};

std::string PresetText()
{
    CPresetState preset;
    CXmlDataObject document("Preset", CXmlBaseDataObject::kAttributeMode);
    preset.SerializeTo(document);
    char* text = nullptr;
    document.ToText(text);
    // Takes over the buffer before the return statement builds a std::string from it. The copy is
    // made first and the buffer freed afterwards, even if the copy throws.
    std::unique_ptr<char[]> owned(text);
    return text;
}

std::string BenchFilePath()
{
    std::error_code ignored;
    // This overload does not throw. On failure it yields an empty path, so the bare file name is
    // used, relative to the current directory.
    return (std::filesystem::temp_directory_path(ignored) / "halvane-xml-bench-preset.xml").string();
}

void BM_XmlPresetSaveToText(benchmark::State& state)
{
    const CPresetState preset;
    for (auto _ : state)
    {
        CXmlDataObject document("Preset", CXmlBaseDataObject::kAttributeMode);
        benchmark::DoNotOptimize(preset.SerializeTo(document));
        char* text = nullptr;
        document.ToText(text);
        benchmark::DoNotOptimize(text);
        // Freed inside the loop, so that memory does not grow with the iterations; the release is
        // part of the measured time.
        delete[] text;
    }
    state.SetItemsProcessed(state.iterations() * kModules * kValuesPerModule);
}
BENCHMARK(BM_XmlPresetSaveToText);

void BM_XmlPresetLoadFromText(benchmark::State& state)
{
    const std::string text = PresetText();
    CPresetState preset;
    for (auto _ : state)
    {
        CXmlDataObject document("Preset", CXmlBaseDataObject::kAttributeMode);
        if (!document.Parse(text.c_str(), text.size()) || !preset.DeSerializeFrom(document))
        {
            // SkipWithError does not leave the loop by itself, so the function has to return.
            state.SkipWithError("the preset did not load");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kModules * kValuesPerModule);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_XmlPresetLoadFromText);

void BM_XmlPresetSaveFile(benchmark::State& state)
{
    const CPresetState preset;
    const std::string path = BenchFilePath();
    for (auto _ : state)
    {
        CXmlDataObject document("Preset", CXmlBaseDataObject::kAttributeMode);
        preset.SerializeTo(document);
        if (!document.SaveFile(path.c_str()))
        {
            state.SkipWithError("the preset could not be saved");
            return;
        }
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    state.SetItemsProcessed(state.iterations() * kModules * kValuesPerModule);
}
BENCHMARK(BM_XmlPresetSaveFile);

void BM_XmlPresetLoadFile(benchmark::State& state)
{
    const std::string path = BenchFilePath();
    {
        // The inner block writes the file and destroys its objects before timing starts, so this
        // benchmark does not rely on the saving one having run.
        CPresetState source;
        CXmlDataObject document("Preset", CXmlBaseDataObject::kAttributeMode);
        source.SerializeTo(document);
        if (!document.SaveFile(path.c_str()))
        {
            state.SkipWithError("the preset could not be saved");
            return;
        }
    }
    CPresetState preset;
    for (auto _ : state)
    {
        CXmlDataObject document("Preset", CXmlBaseDataObject::kAttributeMode);
        if (!document.LoadFile(path.c_str()) || !preset.DeSerializeFrom(document))
        {
            state.SkipWithError("the preset did not load");
            // Leaves the loop rather than the function, so that the file is still removed below.
            break;
        }
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    state.SetItemsProcessed(state.iterations() * kModules * kValuesPerModule);
}
BENCHMARK(BM_XmlPresetLoadFile);

} // namespace
