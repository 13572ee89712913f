#pragma once

namespace Orvex::Core
{
class ICommand;
class IMessageLog;
} // namespace Orvex::Core

namespace Orvex::AppEngine
{

class ICustomAppModel;
class IPluginModelObjects;
class ISkinModel;

// Called with the loader's model factory and the file's path before the
// file is read, so that the caller can add constants and action types.
using ModelFileHook = void (*)(ICustomAppModel* factory, const char* path);

// Loading a model file (a document whose root is MODEL) into an existing
// model, with a parser and a model factory made for the occasion. Neither
// loader logs anything itself: the parser and the factory report to the log
// (which may be null). Both run on the model's thread and return once the
// file is read and the model built; false when the reading failed. The hook
// may be null.

// Pre-parse and main parse of the file.
bool LoadModelFile(const char* path, ISkinModel* model, Core::IMessageLog* log, ModelFileHook hook);

// The same for a plug-in's own model: the plug-in's constants become markup
// variables, and after the pre-parse the plug-in's dsp and midi objects (with
// the two commands connected to their changes) and the exposed objects of
// the two sources (either may be null) are registered, only those the
// document requires. False, without a main pass, when the pre-parse fails.
bool LoadPluginModel(const char* path, ISkinModel* model, IPluginModelObjects* pluginObjects, Core::IMessageLog* log,
                     Core::ICommand* audioChanged, Core::ICommand* midiChanged, ISkinModel* firstSource,
                     ISkinModel* secondSource, ModelFileHook hook);

} // namespace Orvex::AppEngine
