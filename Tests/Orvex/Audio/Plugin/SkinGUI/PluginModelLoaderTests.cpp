/*
 * Loads small model files from a temporary folder and checks what ends up in the model. The loader
 * creates an empty model on a message loop and then fills it from a path, either as a plug-in
 * model with an optional record of host parameters or as a plain model file. ValueOf reads results
 * back through the model's dictionary of objects, and a hook function collects the paths it is
 * called with. The hook's list is global, so each test clears it before a load.
 */
#include "Orvex/Audio/Plugin/SkinGUI/CPluginModelLoader.h"

#include "Orvex/Audio/Plugin/CGUIConnections.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/System/CMessageLoop.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

namespace O = Orvex::DataModel::Objects;
namespace P = Orvex::Audio::Plugin;
namespace TypeGUID = Orvex::Runtime::GUIDs::TypeGUID;

class CTwoParams : public P::IPluginGUIConnections::HostParams
{
public:
    CTwoParams()
    {
        // Index 0 is "Bypass" and index 1 "Gain"; the model text below links to index 1.
        for (const char* name : {"Bypass", "Gain"})
        {
            m_params.push_back(std::make_unique<O::CCaptureParam>());
            m_params.back()->GetEditableInfo() = O::CParamInfo(O::kParamReal, 0.0, 10.0, 0.0, name);
        }
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_params.size()); }
    // The index is not checked here, so callers must stay within 0 to GetCount() - 1.
    const Orvex::DataModel::ICaptureParam* GetAt(std::int32_t i) const override { return m_params[i].get(); }
    Orvex::DataModel::ICaptureParam* GetAt(std::int32_t i) override { return m_params[i].get(); }

private:
    std::vector<std::unique_ptr<O::CCaptureParam>> m_params;
};

// The hook is a plain function with no argument for the caller's own data, so what it records has
// to live outside it.
std::vector<std::string> g_hookPaths;
void RecordHook(void* factory, const char* path)
{
    // A call without a factory leaves no path, so a path in the list also proves that the hook was
    // handed one.
    if (factory != nullptr)
        g_hookPaths.emplace_back(path);
}

double ValueOf(Orvex::AppEngine::ISkinModel& model, const char* id)
{
    // Gives -1.0 when the id is unknown or the object is not a parameter. The tests expect values
    // of 2 and 3, so a missing object can't pass for a right one.
    Orvex::Runtime::IDynamicObject* entry = model.GetObjectsDictionary().GetObject(id);
    const auto* param = entry != nullptr ? static_cast<const Orvex::DataModel::IConstCaptureParam*>(
                                               entry->GetObject(TypeGUID::IConstCaptureParam))
                                         : nullptr;
    return param != nullptr ? param->GetValue() : -1.0;
}

TEST(PluginModelLoader, PluginModelGetsTheConstantsAndOnlyTheObjectsItRefersTo)
{
    Halvane::Testing::ScopedTempFolder folder;
    // The default of "count" is a constant the loader must replace, and "copy" gets its value
    // through a link from dsp.input1.
    const std::string path =
        folder.WriteFile("model.model", R"(<MODEL><PARAM id="count" max="100" default="$PLUGIN_INPUT_PARAMS_COUNT$"/>)"
                                        R"(<PARAM id="copy" max="10"/><PARAM_LINK from="dsp.input1" to="copy"/><EXPOSED_OBJECTS object_ids="count"/></MODEL>)");
    CTwoParams inputs;
    // Set before loading, so the link has a 3 to carry over; it lies within the maximum of 10 that
    // "copy" allows.
    inputs.GetAt(1)->SetValue(3.0);
    P::CGUIConnections record;
    // One list serves as inputs and outputs. The record therefore does have outputs, and their
    // absence from the dictionary below comes from the model not naming them.
    record.inputParams = &inputs;
    record.outputParams = &inputs;
    Orvex::System::CMessageLoop loop;
    P::CPluginModelLoader loader;
    // Declared after the loop, the loader and the record, so the model is destroyed before all of
    // them.
    const std::unique_ptr<Orvex::AppEngine::ISkinModel> model(loader.CreateModel(loop, nullptr));
    ASSERT_NE(model, nullptr);
    Orvex::CoreUtilities::CMemMessageLog log;
    g_hookPaths.clear();
    ASSERT_TRUE(loader.LoadPluginModel(path.c_str(), *model, &record, &log, nullptr, nullptr, nullptr, nullptr,
                                       &RecordHook));
    EXPECT_EQ(log.CountMessages(Orvex::Core::IMessageLog::kError), 0);
    EXPECT_EQ(g_hookPaths, std::vector<std::string>{path});
    // The list holds two parameters, so the constant becomes 2.
    EXPECT_EQ(ValueOf(*model, "count"), 2.0);
    EXPECT_EQ(ValueOf(*model, "copy"), 3.0);
    const auto& objects = model->GetObjectsDictionary();
    EXPECT_NE(objects.GetObject("dsp.input1"), nullptr);
    // dsp.input0 is as real as dsp.input1, but nothing in the model refers to it, so no object is
    // made for it.
    for (const char* id : {"dsp.input0", "dsp.output0", "dsp.output1", "dsp.sample_rate", "midi.input0.cc"})
        EXPECT_EQ(objects.GetObject(id), nullptr) << id;
}

TEST(PluginModelLoader, ModelFilesAndPluginModelsWithoutARecordReadPlainly)
{
    Halvane::Testing::ScopedTempFolder folder;
    const std::string path = folder.WriteFile("shared.model", R"(<MODEL><PARAM id="level" max="4" default="2"/><EXPOSED_OBJECTS object_ids="level"/></MODEL>)");
    Orvex::System::CMessageLoop loop;
    P::CPluginModelLoader loader;
    // The same file goes through both ways of loading, each into a fresh model. Without a record
    // the plug-in way must give the same value and run the hook once, like the plain one.
    for (const bool plugin : {false, true})
    {
        const std::unique_ptr<Orvex::AppEngine::ISkinModel> model(loader.CreateModel(loop, nullptr));
        g_hookPaths.clear();
        const bool loaded =
            plugin ? loader.LoadPluginModel(path.c_str(), *model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            &RecordHook)
                   : loader.LoadModelFile(path.c_str(), *model, nullptr, &RecordHook);
        ASSERT_TRUE(loaded) << plugin;
        EXPECT_EQ(ValueOf(*model, "level"), 2.0) << plugin;
        EXPECT_EQ(g_hookPaths.size(), 1u) << plugin;
    }
    const std::unique_ptr<Orvex::AppEngine::ISkinModel> model(loader.CreateModel(loop, nullptr));
    // A missing file is reported by the return value, even with neither a log nor a hook to tell.
    EXPECT_FALSE(loader.LoadModelFile((folder / "missing.model").c_str(), *model, nullptr, nullptr));
}

} // namespace
