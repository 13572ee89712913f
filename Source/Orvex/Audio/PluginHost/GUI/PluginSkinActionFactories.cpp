/*
 * Binds the action type names used in skins to functions that create the matching action
 * factories. The table receives function pointers, not factories, so a factory comes into being
 * only when its maker is called.
 */
#include "Orvex/Audio/PluginHost/GUI/PluginSkinActionFactories.h"

#include "Orvex/Audio/Plugin/SkinGUI/PluginGUIServices.h"
#include "Orvex/Audio/PluginHost/GUI/CAssignPluginParametersAction.h"
#include "Orvex/Audio/PluginHost/GUI/CLearnPluginParameterAction.h"
#include "Orvex/Audio/PluginHost/GUI/CListPluginParametersAction.h"
#include "Orvex/Audio/PluginHost/GUI/CLoadPluginPresetAction.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginParameterStringToValueAction.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginParameterValueToStringAction.h"

namespace Orvex::Audio::PluginHost
{

namespace
{

// The small actions need neither the skin, nor the lock, nor the report.
template <typename TFactory>
AppEngine::ICustomActionFactory* MakeFactory(AppEngine::ISkinWidget&, Core::ILock&, Core::ICommand&)
{
    // Each call makes a new factory and keeps no pointer to it, so ownership passes to the caller.
    // The unused arguments are there because all makers in the table share one signature.
    return new TFactory();
}

} // namespace

void RegisterPluginSkinActionFactories()
{
    using Plugin::SetHostedActionFactoryMaker;
    SetHostedActionFactoryMaker("PluginHost::LoadPluginPreset", &MakeFactory<CLoadPluginPresetActionFactory>);
    SetHostedActionFactoryMaker("PluginHost::ListPluginParameters", &MakeFactory<CListPluginParametersActionFactory>);
    // The name says position where the class says value. Skins refer to the string, so renaming
    // the class is harmless to them but changing the string is not.
    SetHostedActionFactoryMaker("PluginHost::PluginParameterPositionToString",
                                &MakeFactory<CPluginParameterValueToStringActionFactory>);
    SetHostedActionFactoryMaker("PluginHost::PluginParameterStringToPosition",
                                &MakeFactory<CPluginParameterStringToValueActionFactory>);
    SetHostedActionFactoryMaker("PluginHost::TogglePluginParamLearn", &MakeFactory<CLearnPluginParameterActionFactory>);
    SetHostedActionFactoryMaker("PluginHost::TogglePluginParamsAssign",
                                &MakeFactory<CAssignPluginParametersActionFactory>);
}

} // namespace Orvex::Audio::PluginHost
