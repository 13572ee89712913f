/*
 * Checks the about text the GUI composes itself and its answer to Check for Updates, both built
 * from the product info in the connections and shown as message boxes. Each case makes a fresh
 * GUI, sets the connections before attaching a skin, runs the action by name and dispatches the
 * pending messages, after which the recorded box holds the title and the text. The connections and
 * the product are destroyed before the GUI fixture, so each round ends by clearing them from the
 * GUI.
 */
#include "SkinGUITestSupport.h"

#include "Orvex/Audio/DSP/CFilterProductInfo.h"

#include <gtest/gtest.h>

namespace SkinGUITest
{
namespace
{

TEST(SkinGUIAbout, TheTextNamesTheProductAndTheSkin)
{
    struct SCase
    {
        const char* maker;
        const char* name;
        const char* version;
        bool product;
        bool skinFlag;
        const char* skin;
        const char* title;
        const char* body;
    };
    // An empty part takes its wording with it: no version means no brackets, no maker means no
    // "by", and the empty skin author in the last row gives no line. The last body stops after the
    // engine label because the version is read from the widget and appended at the check.
    const SCase cases[] = {
        {nullptr, nullptr, nullptr, false, false, "<SKIN/>", "About This Plug-in", "This Plug-in"},
        {"M", "Alpha", "1.2", true, false, "<SKIN/>", "About Alpha", "Alpha (v1.2), by M"},
        {"", "Alpha", "", true, false, "<SKIN/>", "About Alpha", "Alpha"},
        {"M", "Alpha", "", true, true, "<SKIN name=\"Night\" author=\"\" comment=\"Dark\"/>", "About Alpha",
         "Alpha, by M\nSkin: Night\nSkin comment: Dark\nVELUM engine version: "},
    };
    for (const SCase& c : cases)
    {
        CGUIFixture f;
        Orvex::Audio::DSP::CFilterProductInfo product(c.maker, c.name, c.version);
        Orvex::Audio::Plugin::CGUIConnections connections;
        connections.options.guiFlag = c.skinFlag;
        if (c.product)
            connections.productInfo = &product;
        f.gui->SetConnections(&connections);
        ASSERT_TRUE(f.AttachWith(c.skin));
        std::string title;
        std::string body;
        f.gui->GetAboutText(title, body);
        EXPECT_EQ(title, c.title);
        const std::string engine = f.gui->GetSkinWidget().GetEngineVersion();
        EXPECT_EQ(body, c.body + (c.skinFlag ? engine : std::string())) << c.title;

        // Without an about skin the About action shows that text.
        f.gui->FindAction("About")->Execute();
        HalvaneTests::DispatchPendingMessages();
        ASSERT_EQ(f.Boxes(), 1U);
        EXPECT_EQ(f.boxes->Shown()[0].title, title);
        EXPECT_EQ(f.boxes->Shown()[0].text, body);
        f.gui->SetConnections(nullptr);
    }
}

// No update server answers here: the action says what is installed and so,
// rather than leave the user waiting for a browser.
TEST(SkinGUIAbout, CheckForUpdatesSaysTheVersionAndThatNoCheckIsPossible)
{
    struct SCase
    {
        bool product;
        const char* name;
        const char* version;
        const char* first;
    };
    // A product without a version and no product at all share the same ending; only the subject of
    // the sentence changes.
    const SCase cases[] = {
        {true, "Halvane", "1.0.0", "Halvane version 1.0.0 is installed."},
        {true, "Halvane", "", "Halvane is installed; its version is not known."},
        {false, nullptr, nullptr, "This plug-in is installed; its version is not known."},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.first);
        CGUIFixture f;
        Orvex::Audio::DSP::CFilterProductInfo product("Tollan Audio", c.name, c.version);
        Orvex::Audio::Plugin::CGUIConnections connections;
        // The product object is built in every round, from null texts in the last row; leaving
        // this pointer unset is what makes the GUI see no product.
        if (c.product)
            connections.productInfo = &product;
        f.gui->SetConnections(&connections);
        ASSERT_TRUE(f.AttachWith("<SKIN/>"));
        f.gui->FindAction("Check for Updates")->Execute();
        HalvaneTests::DispatchPendingMessages();
        ASSERT_EQ(f.Boxes(), 1U);
        EXPECT_EQ(f.boxes->Shown()[0].title, "Check for Updates");
        EXPECT_EQ(f.boxes->Shown()[0].text, std::string(c.first) +
                                                "\n\nThis copy cannot check for updates: there is no update "
                                                "server to ask. Look for a newer version where you got this one.");
        f.gui->SetConnections(nullptr);
    }
}

} // namespace
} // namespace SkinGUITest
