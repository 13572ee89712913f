/*
 * Tests the message for a plug-in that could not be loaded, first its text and then its way to the
 * user. ShowPluginLoadError takes the reason from the last error text of the module loader and
 * hands the finished message to the installed message box service, here a double that stores what
 * it gets.
 */
#include "Orvex/Audio/PluginHost/PluginLoadError.h"

#include "Orvex/CoreUtilities/IMessageBoxService.h"

#include "Platform/OS/PluginModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Orvex::CoreUtilities::IMessageBoxService;
using Orvex::CoreUtilities::MessageBoxKind;

class CLoadErrorBoxes : public IMessageBoxService
{
public:
    // Holds copies of the texts, so they can be checked after the call that passed the pointers
    // has returned.
    struct Box
    {
        MessageBoxKind kind;
        std::uint64_t parent;
        std::string text;
        std::string title;
    };

    void ShowMessage(MessageBoxKind kind, std::uint64_t parentWindow, const char* text, const char* title) override
    {
        boxes.push_back({kind, parentWindow, text, title});
    }

    std::vector<Box> boxes;
};

TEST(PluginLoadErrorTest, MessageNamesThePathTheFormatAndTheReason)
{
    // Without a reason the text ends with the sentence on the format; a given reason follows after
    // an empty line.
    EXPECT_EQ(Orvex::Audio::PluginHost::MakePluginLoadErrorText("/p/Echo.vst3", "VST3", nullptr),
              "Could not load \"/p/Echo.vst3\"\n\nPlease check that this is a compatible 64-bit Intel VST3 plug-in.");
    EXPECT_EQ(Orvex::Audio::PluginHost::MakePluginLoadErrorText("/p/D.so", "VST", "crashed while loading (signal 11)"),
              "Could not load \"/p/D.so\"\n\nPlease check that this is a compatible 64-bit Intel VST plug-in.\n\n"
              "crashed while loading (signal 11)");
}

TEST(PluginLoadErrorTest, ErrorBoxGoesThroughTheMessageBoxService)
{
    CLoadErrorBoxes boxes;
    // The call returns the service it replaces. That one is put back below, before the local
    // double goes.
    IMessageBoxService* previous = Orvex::CoreUtilities::SetMessageBoxService(&boxes);
    Platform::OS::SetLastErrorText("did not answer within 15 s");
    Orvex::Audio::PluginHost::ShowPluginLoadError(42, "/p/D.so", "VST");
    Platform::OS::SetLastErrorText("");
    Orvex::Audio::PluginHost::ShowPluginLoadError(0, "/p/E.so", "VST");
    Orvex::CoreUtilities::SetMessageBoxService(previous);
    // Without a service nothing is shown and nothing fails.
    Orvex::Audio::PluginHost::ShowPluginLoadError(0, "/p/F.so", "VST");

    ASSERT_EQ(boxes.boxes.size(), 2U);
    EXPECT_EQ(boxes.boxes[0].kind, MessageBoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].parent, 42U);
    EXPECT_EQ(boxes.boxes[0].title, "Error Loading the Plug-In");
    // The reason has 26 characters, and the two line breaks before it make 28.
    EXPECT_EQ(boxes.boxes[0].text.substr(boxes.boxes[0].text.size() - 28), "\n\ndid not answer within 15 s");
    EXPECT_EQ(boxes.boxes[1].text.back(), '.');
}

} // namespace
