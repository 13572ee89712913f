/*
 * Reads a skin document into a model that the caller already has, using a parser and factory that
 * live for one call. A plain file is parsed directly. A plug-in's file is read twice: the first
 * pass finds the ids the document needs, the plug-in's and source models' objects are then added
 * to the model, and the second pass builds against them.
 */
#include "Orvex/AppEngine/ModelFactory/ModelFileLoaders.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/IPluginModelObjects.h"
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"

#include <memory>

namespace Orvex::AppEngine
{

namespace
{

// The plug-in's constants, as the plug-in defines them, into the factory's
// table.
void DefinePluginConstants(IPluginModelObjects& pluginObjects, CSkinModelFactory& factory)
{
    Containers::CNamedAttributes constants;
    pluginObjects.DefinePluginConstants(constants);
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(constants.GetNamesIterator());
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> values(constants.GetValuesIterator());
    // Names and values are paired by position, so the walk stops as soon as either iterator runs
    // out.
    for (names->First(), values->First(); !names->IsDone() && !values->IsDone(); names->Next(), values->Next())
        factory.SetConstant(names->GetValue(), values->GetValue());
}

} // namespace

bool LoadModelFile(const char* path, ISkinModel* model, Core::IMessageLog* log, ModelFileHook hook)
{
    if (path == nullptr || model == nullptr)
        return false;
    CSkinParser parser(log);
    // Declared after the parser it points to, so it is destroyed first.
    CSkinModelFactory factory(log, &parser, model, nullptr);
    // Runs before parsing so that what the hook adds to the factory is there when the document is
    // read.
    if (hook != nullptr)
        hook(&factory, path);
    return factory.ParseModel(path, true);
}

bool LoadPluginModel(const char* path, ISkinModel* model, IPluginModelObjects* pluginObjects, Core::IMessageLog* log,
                     Core::ICommand* audioChanged, Core::ICommand* midiChanged, ISkinModel* firstSource,
                     ISkinModel* secondSource, ModelFileHook hook)
{
    if (path == nullptr || model == nullptr)
        return false;
    CSkinParser parser(log);
    CSkinModelFactory factory(log, &parser, model, nullptr);
    if (pluginObjects != nullptr)
        DefinePluginConstants(*pluginObjects, factory);
    // Comes after the plug-in's constants, so a constant the hook sets under the same name
    // replaces the plug-in's.
    if (hook != nullptr)
        hook(&factory, path);
    // A failed first pass ends the load before any plug-in or source object reaches the model.
    if (!factory.PreParseModel(path))
        return false;
    // Only what the document refers to is registered and exposed.
    ISkinModelExposure* required = factory.GetRequiredIds();
    if (pluginObjects != nullptr)
        pluginObjects->RegisterPluginObjects(*model, required, audioChanged, midiChanged);
    for (ISkinModel* source : {firstSource, secondSource})
    {
        // Either source may be null and is then skipped.
        if (source != nullptr)
            ExposeNamedObjects(*model, *source, required);
    }
    return factory.ParseModel(path, true);
}

} // namespace Orvex::AppEngine
