#include "Support/CRecordingPluginModelObjects.h"

#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <gtest/gtest.h>

namespace Orvex::AppEngine
{
namespace
{

// The plug-in side as the loader drives it: constants into a factory's
// table, then only the required objects into the model.
TEST(PluginModelObjectsTest, ConstantsReachTheTableAndOnlyRequiredObjectsTheModel)
{
    Testing::CRecordingPluginModelObjects plugin;
    plugin.constants = {{"PLUGIN_NAME", "Halvane"}, {"PLUGIN_AUDIO_INPUTS_COUNT", "2"}};
    plugin.objectIds = {"dsp.input1", "dsp.input2", "midi.input1.channel"};

    Containers::CNamedAttributes constants;
    IPluginModelObjects& objects = plugin;
    objects.DefinePluginConstants(constants);
    EXPECT_STREQ(constants.GetAttribute("PLUGIN_NAME"), "Halvane");
    EXPECT_STREQ(constants.GetAttribute("PLUGIN_AUDIO_INPUTS_COUNT"), "2");

    CSkinModel model(nullptr, nullptr);
    CSkinModelExposure required;
    // One exact id and one wildcard: "midi.*" has to let "midi.input1.channel" through, while
    // "dsp.input1" matches neither pattern and must stay out of the model.
    required.AddExposedPattern("dsp.input2");
    required.AddExposedPattern("midi.*");
    objects.RegisterPluginObjects(model, &required, nullptr, nullptr);

    const Runtime::IConstDynamicObjectsDictionary& table = model.GetObjectsDictionary();
    EXPECT_EQ(table.GetObject("dsp.input1"), nullptr);
    EXPECT_NE(table.GetObject("dsp.input2"), nullptr);
    EXPECT_NE(table.GetObject("midi.input1.channel"), nullptr);
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"DefinePluginConstants", "RegisterPluginObjects"}));
    // Asserted rather than expected, because the next line indexes the first registration.
    ASSERT_EQ(plugin.registrations.size(), 1u);
    EXPECT_EQ(plugin.registrations[0].filter, &required);
}

} // namespace
} // namespace Orvex::AppEngine
