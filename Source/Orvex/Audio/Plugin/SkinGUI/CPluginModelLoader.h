#pragma once

#include "Orvex/Audio/Plugin/IPluginModelLoader.h"

namespace Orvex::Audio::Plugin
{

// The plug-in model loader of the programs and players: markup models on the
// model thread's loop, model files read by the model factory, and the
// plug-in's own model with the plug-in's constants and, of its "dsp." and
// "midi." objects, those the document refers to (the two commands on their
// changes, polling off). Installed with CAudioPluginInternalsBase's
// SetModelLoader; stateless, so one object serves every instance. Runs on
// the model thread. Without a log the parser's messages are dropped.
class CPluginModelLoader : public IPluginModelLoader
{
public:
    ISkinModel* CreateModel(System::CMessageLoop& loop,
                            DataModel::Objects::ICustomPropertyInitFactory* initFactory) override;
    bool LoadModelFile(const char* path, ISkinModel& model, Core::IMessageLog* log, ModelHook hook) override;
    // connections: an IPluginGUIConnections, or null for a model without
    // plug-in objects.
    bool LoadPluginModel(const char* path, ISkinModel& model, const void* connections, Core::IMessageLog* log,
                         Core::ICommand* changedCommand, Core::ICommand* captureCommand, ISkinModel* sharedModel,
                         ISkinModel* globalModel, ModelHook hook) override;
};

} // namespace Orvex::Audio::Plugin
