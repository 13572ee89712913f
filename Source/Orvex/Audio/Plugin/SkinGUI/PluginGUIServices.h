#pragma once

#include <cstdint>

namespace Orvex::AppEngine
{
class ICustomActionFactory;
class ISkinModel;
class ISkinModelExposure;
class ISkinWidget;
} // namespace Orvex::AppEngine

namespace Orvex::Containers
{
class INamedAttributes;
}

namespace Orvex::Core
{
class ICommand;
class ILock;
} // namespace Orvex::Core

namespace Orvex::Audio::Plugin
{
class IPluginGUIConnections;

// What the skin GUI asks of the plug-in settings and hosted-plug-in libraries
// built above it. Until one installs itself, the skin GUI registers no plug-in
// objects, defines no plug-in constants and shows the About text. GUI thread.
class IPluginGUIServices
{
public:
    // The dsp and midi objects that the required set names (null: all).
    virtual void RegisterPluginObjects(AppEngine::ISkinModel& model, const IPluginGUIConnections& connections,
                                       AppEngine::ISkinModelExposure* required, Core::ICommand* watchedChanged,
                                       Core::ICommand* capturedChanged, Core::ICommand* clearInputDefault,
                                       Core::ICommand* clearOutputDefault, bool hostedEditor) = 0;
    // The PLUGIN_* constants of a skin.
    virtual void SetPluginDefines(Containers::INamedAttributes& defines, const IPluginGUIConnections& connections) = 0;
    // Shows the about skin over the parent window; false when none could be
    // opened (the caller then shows the About text).
    virtual bool ShowAboutSkin(const char* aboutSkinPath, double scale, const IPluginGUIConnections& connections,
                               std::uintptr_t parent, const char* skinName, const char* skinAuthor,
                               const char* skinEngineVersion) = 0;
    virtual ~IPluginGUIServices() = default;
};

// Not owned; null removes. Returns the previous services.
IPluginGUIServices* SetPluginGUIServices(IPluginGUIServices* services);
IPluginGUIServices* GetPluginGUIServices();

// The hosted-plug-in action types a skin GUI registers, by name, as the
// hosted-plug-in library fills them in when it loads. A maker gets the skin
// widget, the GUI's model lock and its state-report command (both outlive the
// factory) and returns a new factory.
using HostedActionFactoryMaker = AppEngine::ICustomActionFactory* (*)(AppEngine::ISkinWidget& skin,
                                                                       Core::ILock& modelLock,
                                                                       Core::ICommand& stateReport);
constexpr int kHostedActionTypesCount = 8;
extern const char* const kHostedActionTypeNames[kHostedActionTypesCount];
// False for a name outside the table.
bool SetHostedActionFactoryMaker(const char* name, HostedActionFactoryMaker maker);
HostedActionFactoryMaker GetHostedActionFactoryMaker(int index);

} // namespace Orvex::Audio::Plugin
