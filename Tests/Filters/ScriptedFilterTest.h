#pragma once

// Drives a scripting filter the way the plug-in internals do: processing
// setups, property sets, blocks and output passes, over scripts written to a
// factory scripts folder of the test's own.
#include "Filters/CHalvaneFilter.h"
#include "Filters/FilterTestFolders.h"
#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/DSP/FilterPropertyKind.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/MTRefCountItem.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace Halvane::Testing
{

class ScriptedFilterTest : public FilterFoldersTest
{
protected:
    using CHalvaneFilter = PluginsFilters::CHalvaneFilter;

    ScriptedFilterTest()
    {
        std::filesystem::create_directories(Factory());
        // The example scripts, and the test modules beside them.
        for (const char* folder : {HALVANE_TEST_DATA_DIR "/../../Resources/dsp-scripts", HALVANE_TEST_MODULES_DIR})
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.is_regular_file())
                    std::filesystem::copy_file(entry.path(), Factory() + "/" + entry.path().filename().string());
    }

    std::string Factory() const { return Temp() / "factory"; }

    std::string WriteScript(const std::string& name, const std::string& text) const
    {
        const std::string path = Factory() + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
        return path;
    }

    // Not named Setup: that hides gtest's misspelling guard (overloaded-virtual).
    CHalvaneFilter::FilterSetup ScriptSetup() const
    {
        CHalvaneFilter::FilterSetup setup;
        setup.scriptsFolder = Factory().c_str();
        setup.defaultScriptName = "default.cxx";
        return setup;
    }

    // The layout: `inputs` in, `outputs` out, blocks up to `block` samples.
    static void Prepare(CHalvaneFilter& filter, int inputs, int outputs, int block = 64, double rate = 48000.0)
    {
        Orvex::Audio::DSP::ProcessingSetup setup;
        setup.maxBlockSize = block;
        setup.inputsCount = inputs;
        setup.outputsCount = outputs;
        filter.SetProcessingSetup(rate, setup);
    }

    // A property set of the filter's defaults with the last loaded "Script
    // File" text, as the host keeps it; nothing flagged.
    std::unique_ptr<Orvex::Audio::DSP::CFilterProperties> Defaults(const CHalvaneFilter& filter) const
    {
        auto properties = std::make_unique<Orvex::Audio::DSP::CFilterProperties>();
        properties->LoadDefaults(filter);
        if (!m_scriptFile.empty())
            SetString(*properties, 0, m_scriptFile);
        properties->ClearDirty();
        return properties;
    }

    // Applies `changes` to a set of defaults; the filter waits for a load
    // still running before it applies them.
    template <typename TChanges>
    void Apply(CHalvaneFilter& filter, TChanges changes)
    {
        auto properties = Defaults(filter);
        changes(*properties);
        filter.ApplyProperties(*properties);
        properties->ReleaseItems();
    }

    // Turns "Reload" to `on` (a change reloads) and waits for the load.
    void Reload(CHalvaneFilter& filter, bool on = true)
    {
        Apply(filter, [on](auto& properties) { SetParam(properties, 0, on ? 1.0 : 0.0); });
        Apply(filter, [](auto&) {});
    }

    static void SetString(Orvex::Audio::DSP::CFilterProperties& properties, int index, const std::string& text)
    {
        auto* item = new Orvex::Core::MTRefCountItem<const char*, Orvex::Core::CCharString>(text.c_str());
        properties.GetStringValues().SetValue(index, item);
        item->Release();
        properties.GetDirtyFlags(Orvex::Audio::DSP::kFilterStrings).GetAt(index)->SetDirty();
    }

    static void SetParam(Orvex::Audio::DSP::CFilterProperties& properties, int index, double value)
    {
        properties.GetParamValues().SetValue(index, value);
        properties.GetDirtyFlags(Orvex::Audio::DSP::kFilterParams).GetAt(index)->SetDirty();
    }

    // Applies the defaults with "Script File" set to `path`: the load.
    void Load(CHalvaneFilter& filter, const std::string& path)
    {
        m_scriptFile = path;
        auto properties = Defaults(filter);
        SetString(*properties, 0, path);
        filter.ApplyProperties(*properties);
        properties->ReleaseItems();
    }

    // Both output passes, then what the log file holds.
    static std::string LogText(CHalvaneFilter& filter)
    {
        // An output pass posts the log's waiting lines to the worker: a bounded
        // wait for it, passing again when a post found the worker's slot busy.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do
        {
            filter.ComputeOutputData();
            std::this_thread::yield();
        } while (filter.GetLog().NeedsHousekeeping() && std::chrono::steady_clock::now() < deadline);
        filter.UpdateOutputData();
        filter.GetLog().Flush();
        std::ifstream file(filter.GetOutputStringsValues().GetValue(5));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    static std::string OutputString(const CHalvaneFilter& filter, int index)
    {
        const char* text = filter.GetOutputStringsValues().GetValue(index);
        return text != nullptr ? text : "";
    }

    static int Status(const CHalvaneFilter& filter)
    {
        return static_cast<int>(filter.GetPrivateOutputParamsValues().GetValue(0));
    }

    static std::size_t Count(const std::string& text, const std::string& part)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

private:
    std::string m_scriptFile;
};

} // namespace Halvane::Testing
