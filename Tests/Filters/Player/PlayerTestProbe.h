#pragma once

// What the test player module (HalvanePlayerTest.so) shows the tests through
// its one export, "HalvanePlayerTestProbe": the module state and the
// definitions of the module that answers, never of another image.
#include "Orvex/Audio/Plugin/PluginDefinition.h"

#include <cstdint>

namespace PluginsFilters
{
class CHlvPlayerProject;
}

namespace Halvane::Testing
{

class IPlayerTestProbe
{
public:
    virtual bool CheckPackageLoaded() = 0;
    virtual bool HasPlayerSkin() = 0;
    virtual const PluginsFilters::CHlvPlayerProject& GetPackage() = 0;
    // The module's script folder, as its own code finds it.
    virtual const char* GetScriptFolder() = 0;
    virtual void GetPluginDefinition(Orvex::Audio::Plugin::PluginDefinition& definition) = 0;
    // Deletes what a definition carries, with the module's own code.
    virtual void ReleaseDefinition(Orvex::Audio::Plugin::PluginDefinition& definition) = 0;
    // Registers (or removes) a GUI maker that counts its calls and keeps the
    // constants of the last one.
    virtual void SetTestMaker(bool registered) = 0;
    virtual std::int32_t GetMakerCalls() = 0;
    // The value of a constant of the last maker call; "" when absent.
    virtual const char* GetMakerConstant(const char* name) = 0;

protected:
    ~IPlayerTestProbe() = default;
};

using PlayerTestProbeEntry = IPlayerTestProbe* (*)();
constexpr const char* kPlayerTestProbeExport = "HalvanePlayerTestProbe";

} // namespace Halvane::Testing
