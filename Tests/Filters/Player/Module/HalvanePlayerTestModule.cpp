// The test player module: the player module state and one probe export.
#include "Filters/CHlvPlayerProject.h"
#include "Filters/Player/CHalvanePlayer.h"
#include "Filters/Player/IPlayerGUIMaker.h"
#include "Filters/Player/Module/PlayerModule.h"
#include "Filters/Player/PlayerTestProbe.h"
#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/Support/PluginGUIDouble.h"

#include <map>
#include <string>

namespace
{

using Orvex::Audio::Plugin::PluginDefinition;

// Counts its calls and keeps the constants of the latest one, so a test can see whether and how
// the module asked for a GUI.
class CTestMaker : public PluginsFilters::IPlayerGUIMaker
{
public:
    Orvex::Audio::Plugin::IPluginGUI* CreatePlayerSkinGUI(const PluginsFilters::PlayerSkinConstant* constants,
                                                          std::int32_t count) override
    {
        ++calls;
        // Dropped first, so a constant the latest call leaves out reads as absent and not with its
        // earlier value. Names and values are copied into strings and outlive the caller's array;
        // neither may be null here.
        lastConstants.clear();
        for (std::int32_t i = 0; i < count; ++i)
            lastConstants[constants[i].name] = constants[i].value;
        return new OrvexTest::Audio::CPluginGUIDouble;
    }

    std::int32_t calls = 0;
    std::map<std::string, std::string> lastConstants;
};

class CProbe : public Halvane::Testing::IPlayerTestProbe
{
public:
    bool CheckPackageLoaded() override { return PluginsFilters::CheckPackageLoaded(); }
    bool HasPlayerSkin() override { return PluginsFilters::HasPlayerSkin(); }
    const PluginsFilters::CHlvPlayerProject& GetPackage() override { return PluginsFilters::GetPlayerPackage(); }
    const char* GetScriptFolder() override
    {
        // Copied into a member so that the returned pointer stays valid until the next call.
        m_folder = PluginsFilters::CHalvanePlayer::GetDataFolder().GetString();
        return m_folder.c_str();
    }
    void GetPluginDefinition(PluginDefinition& definition) override { OrvexExt::GetPluginDefinition(definition); }
    void ReleaseDefinition(PluginDefinition& definition) override
    {
        // The filter and the GUI belong to the caller of GetPluginDefinition and are deleted here,
        // inside the module. The info objects are left alone because definitions share them. The
        // reset makes the definition ready for another fill.
        delete definition.filter;
        delete definition.gui;
        definition = PluginDefinition();
    }
    void SetTestMaker(bool registered) override { PluginsFilters::SetPlayerGUIMaker(registered ? &m_maker : nullptr); }
    std::int32_t GetMakerCalls() override { return m_maker.calls; }
    const char* GetMakerConstant(const char* name) override
    {
        const auto found = m_maker.lastConstants.find(name);
        // An unknown name reads as an empty text. The pointer holds until the maker is called
        // again.
        return found != m_maker.lastConstants.end() ? found->second.c_str() : "";
    }

private:
    CTestMaker m_maker;
    std::string m_folder;
};

} // namespace

// C linkage keeps the exported name plain, so the loader side can look it up by text.
extern "C" __attribute__((visibility("default"))) Halvane::Testing::IPlayerTestProbe* HalvanePlayerTestProbe()
{
    // One per loaded image, which is why two copies of the module return different probes.
    static CProbe probe;
    return &probe;
}
