#pragma once

// The fixture of the plug-in internals tests: each test gets its own home,
// documents and module folder, static settings over them and one offline
// driver.
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginTestFolders.h"
#include "Orvex/Core/ICommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace OrvexTest::Audio
{

// A command that counts its runs.
struct CCounter : Orvex::Core::ICommand
{
    void Execute() override { ++runs; }
    int runs = 0;
};

class PluginInternals : public ::testing::Test, public CPluginTestFolders
{
protected:
    std::string FactoryPresets() const { return temp / "bin/MyPlug data/Presets"; }

    std::unique_ptr<CDriverSettings> MakeSettings()
    {
        return std::make_unique<CDriverSettings>(nullptr, module.c_str());
    }

    COfflinePluginDriver& Driver(const COfflinePluginDriver::Options& options = {})
    {
        driver.reset();
        settings = MakeSettings();
        driver = std::make_unique<COfflinePluginDriver>(*settings, options);
        return *driver;
    }

    // A driver set up at 48 kHz and 256 frames whose filter has `count`
    // private outputs.
    COfflinePluginDriver& PrivateOutputsDriver(std::int32_t count)
    {
        COfflinePluginDriver::Options options;
        options.shape.privateOutputs = count;
        COfflinePluginDriver& d = Driver(options);
        d.Setup(48000.0, 256);
        return d;
    }

    void TearDown() override { driver.reset(); }

    // Internals around a filter of the test's own, without a driver: no host
    // connection, timers ticked by hand. The filter is taken over.
    std::unique_ptr<Orvex::Audio::Plugin::CAudioPluginInternalsBase> BareInternals(
        Orvex::Audio::DSP::IFilter* filter, const Orvex::Audio::Plugin::PluginOptions& options = {})
    {
        settings = MakeSettings();
        Orvex::Audio::Plugin::PluginDefinition definition;
        definition.filter = filter;
        definition.options = options;
        return std::make_unique<Orvex::Audio::Plugin::CAudioPluginInternalsBase>(definition, *settings, "App",
                                                                                 &bareTimers);
    }

    // The folder of the user presets (the settings know it before any driver).
    std::string UserPresets()
    {
        if (!settings)
            settings = MakeSettings();
        std::string folder = settings->GetDataPath().GetUserPresetsPath();
        while (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        return folder;
    }

    CManualTimerProvider bareTimers;
    std::unique_ptr<CDriverSettings> settings;
    std::unique_ptr<COfflinePluginDriver> driver;
};

} // namespace OrvexTest::Audio
