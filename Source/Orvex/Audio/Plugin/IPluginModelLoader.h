#pragma once

namespace Orvex::Core
{
class ICommand;
class IMessageLog;
} // namespace Orvex::Core

namespace Orvex::DataModel::Objects
{
class ICustomPropertyInitFactory;
}

namespace Orvex::System
{
class CMessageLoop;
}

namespace Orvex::AppEngine
{
class ISkinModel;
}

namespace Orvex::Audio::Plugin
{
using ISkinModel = AppEngine::ISkinModel;

// Called by every loader with the model factory and the file path before
// parsing; the factory is the loader's own object.
using ModelHook = void (*)(void* modelFactory, const char* path);

// Builds markup models and loads model files into them.
class IPluginModelLoader
{
public:
    // An empty model bound to the loop's thread; the caller owns it.
    virtual ISkinModel* CreateModel(System::CMessageLoop& loop,
                                    DataModel::Objects::ICustomPropertyInitFactory* initFactory) = 0;
    // Parses the file into the model, reporting to the log.
    virtual bool LoadModelFile(const char* path, ISkinModel& model, Core::IMessageLog* log, ModelHook hook) = 0;
    // The same for the plug-in's main model, with the plug-in's objects (an
    // IPluginGUIConnections: the model's copy of the connections record), the two commands handed to the loaded objects
    // and the shared and global models (either may be null) exposed to it.
    virtual bool LoadPluginModel(const char* path, ISkinModel& model, const void* connections, Core::IMessageLog* log,
                                 Core::ICommand* changedCommand, Core::ICommand* captureCommand,
                                 ISkinModel* sharedModel, ISkinModel* globalModel, ModelHook hook) = 0;
    virtual ~IPluginModelLoader() = default;
};

} // namespace Orvex::Audio::Plugin
