// What the VST 2 and VST3 plug-in value tests share: reading a stored text,
// writing a state record into a project, the error boxes and shell choices
// of a dropped file, and the real load check turned on for modules that
// crash.
#pragma once

#include "Orvex/Audio/PluginHost/DSP/CProcessorIOMap.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/PluginFolders.h"
#include "Orvex/Audio/PluginHost/ShellPluginSelection.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"
#include "Orvex/CoreUtilities/IMessageBoxService.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{

// A format's plug-in folders on temporary folders: its variable names
// `first` and `second`, `HOME` is a third; the load check is off and the
// format's path cache empty around each test.
class PluginFoldersFixture : public testing::Test
{
protected:
    PluginFoldersFixture(const char* variable, Orvex::Audio::PluginHost::CPluginPathCache& cache)
        : m_variable(variable), m_cache(cache)
    {
    }

    void SetUp() override
    {
        environment.Set("HOME", home.Text());
        environment.Set(m_variable, first.Text() + ":" + second.Text());
        Orvex::Audio::VSTHost::SetVSTLoadCheckProgram("-");
        m_cache.Clear();
    }
    void TearDown() override { m_cache.Clear(); }

    Halvane::Testing::ScopedTempFolder home;
    Halvane::Testing::ScopedTempFolder first;
    Halvane::Testing::ScopedTempFolder second;
    Halvane::Testing::ScopedEnvironment environment;

private:
    const char* m_variable;
    Orvex::Audio::PluginHost::CPluginPathCache& m_cache;
};

// The "chunk" bytes in the state of a value's loaded plug-in; empty when the
// state has none.
template <typename TValue>
std::vector<unsigned char> StateChunkOf(const TValue& value)
{
    Orvex::Serialization::CMemDataObject state;
    value.GetPlugin()->Get()->SerializeTo(state);
    unsigned char* bytes = nullptr;
    std::size_t size = 0;
    if (!state.ReadBytes("chunk", bytes, size))
        return {};
    std::unique_ptr<unsigned char[]> owned(bytes);
    return std::vector<unsigned char>(bytes, bytes + size);
}

inline std::string ReadStoredText(const Orvex::Serialization::IReadDataStream& stream, const char* name)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
        return "<missing>";
    std::unique_ptr<char[]> owned(text);
    return text;
}

// Writes the values of a memory data object as one object of a project.
class CStoredStateWriter : public Orvex::Serialization::ISerialize
{
public:
    explicit CStoredStateWriter(const Orvex::Serialization::CMemDataObject& values) : m_values(values) {}
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        return m_values.WriteValuesTo(stream);
    }

private:
    const Orvex::Serialization::CMemDataObject& m_values;
};

// Reads the loaded value's own saved form with one input on its map: the
// plug-in is loaded again, once, and takes the map; the same form read again
// changes nothing.
template <typename TValue>
void ExpectAMapChangeToReloadOnce(TValue& value)
{
    Orvex::Serialization::CMemDataObject stored;
    value.SerializeTo(stored);
    Orvex::Audio::DSP::CProcessorIOMap map;
    map.SetInputsCount(1);
    stored.WriteObject("ioMap", map);

    // Held here so that a new item cannot take the old one's address.
    typename TValue::PluginItem* before = value.GetPlugin();
    ASSERT_NE(before, nullptr);
    before->AddRef();
    value.DeSerializeFrom(stored);
    ASSERT_NE(value.GetPlugin(), nullptr);
    EXPECT_NE(value.GetPlugin(), before);
    EXPECT_EQ(before->GetRefCount(), 1);
    before->Release();
    EXPECT_EQ(value.GetIOMap(), map);

    typename TValue::PluginItem* reloaded = value.GetPlugin();
    value.DeSerializeFrom(stored);
    EXPECT_EQ(value.GetPlugin(), reloaded);
}

// Records the error boxes of a failed drop while installed.
class CRecordedErrorBoxes : public Orvex::CoreUtilities::IMessageBoxService
{
public:
    CRecordedErrorBoxes() : m_previous(Orvex::CoreUtilities::SetMessageBoxService(this)) {}
    ~CRecordedErrorBoxes() override { Orvex::CoreUtilities::SetMessageBoxService(m_previous); }
    CRecordedErrorBoxes(const CRecordedErrorBoxes&) = delete;
    CRecordedErrorBoxes& operator=(const CRecordedErrorBoxes&) = delete;

    void ShowMessage(Orvex::CoreUtilities::MessageBoxKind, std::uint64_t, const char* text, const char* title) override
    {
        texts.emplace_back(text);
        titles.emplace_back(title);
    }
    std::vector<std::string> texts;
    std::vector<std::string> titles;

private:
    Orvex::CoreUtilities::IMessageBoxService* m_previous;
};

// Picks the entry at a fixed index while installed, keeping what it was shown.
class CPickingShellChooser : public Orvex::Audio::PluginHost::IShellPluginChooser
{
public:
    explicit CPickingShellChooser(std::int32_t pick)
        : m_pick(pick), m_previous(Orvex::Audio::PluginHost::SetShellPluginChooser(this))
    {
    }
    ~CPickingShellChooser() override { Orvex::Audio::PluginHost::SetShellPluginChooser(m_previous); }
    CPickingShellChooser(const CPickingShellChooser&) = delete;
    CPickingShellChooser& operator=(const CPickingShellChooser&) = delete;

    std::int32_t Choose(std::uint64_t, const char* title, const char*, const std::vector<std::string>& shown) override
    {
        titles.emplace_back(title);
        names = shown;
        return m_pick;
    }
    std::vector<std::string> titles;
    std::vector<std::string> names;

private:
    std::int32_t m_pick;
    Orvex::Audio::PluginHost::IShellPluginChooser* m_previous;
};

// The load check runs in its child process for the scope (the tests' default
// is none); its remembered answers are forgotten on both ends.
class ScopedRealLoadCheck
{
public:
    explicit ScopedRealLoadCheck(Halvane::Testing::ScopedEnvironment& environment)
    {
        Orvex::Audio::VSTHost::SetVSTLoadCheckProgram(HALVANE_PLUGIN_CHECK);
        Orvex::Audio::VSTHost::ClearVSTLoadCheckResults();
        // The sanitizers would turn the child's crash into an exit of their own.
        for (const char* name : {"ASAN_OPTIONS", "TSAN_OPTIONS"})
        {
            const char* options = std::getenv(name);
            environment.Set(name, std::string(options != nullptr ? options : "") + ":handle_segv=0:handle_abort=0");
        }
    }
    ~ScopedRealLoadCheck()
    {
        Orvex::Audio::VSTHost::SetVSTLoadCheckProgram("-");
        Orvex::Audio::VSTHost::ClearVSTLoadCheckResults();
    }
    ScopedRealLoadCheck(const ScopedRealLoadCheck&) = delete;
    ScopedRealLoadCheck& operator=(const ScopedRealLoadCheck&) = delete;
};

} // namespace OrvexTest
