/*
 * Runs one file drop from a separate XDND client onto a child widget and checks that the model
 * object takes its value, name and path from the dropped file. The native windows are made and
 * shown first, then the skin is loaded so that its NATIVE_DROP element can bind the widget. The
 * object is saved at one value and changed before the drop. The source works while the test pumps
 * messages, so the results are read only after its done flag is seen.
 */
#include "../SkinBindingsTestSupport.h"
#include "Orvex/AppEngine/GUIActions/ObjectFiles.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Platform/Windowing/X11/X11Backend.h"
#include "Platform/Windowing/X11/X11DragDrop.h"
#include "Support/ClientSizedDialog.h"
#include "Support/ScopedTempFolder.h"
#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11TestDisplay.h"
#include "Support/XdndPeer.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

// A file dropped on a skin widget's drop target by another X client, over
// XDND: it is loaded into the target's model object and names its strings.
namespace
{

namespace W = Platform::Windowing;

// NATIVE_DROP: the test's native widget set up from the element's attributes.
class CNativeDropHandler final : public SkinBindingsTest::CElementsTestHandlerBase
{
public:
    using CElementsTestHandlerBase::CElementsTestHandlerBase;
    // StartNative dereferences this without a check, so it must be set before Load.
    Orvex::GUI::IWidgetBase* widget = nullptr;

protected:
    void RegisterElements(Orvex::AppEngine::CSkinParser& parser) override
    {
        parser.RegisterStartElementHandler("NATIVE_DROP", this, &CNativeDropHandler::StartNative);
    }

private:
    bool StartNative(const SkinBindingsTest::IConstNamedAttributes& attributes)
    {
        SetupDragAndDrop(*widget, attributes);
        return true;
    }
};

class DroppedFileOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_backend = dynamic_cast<W::X11::X11Backend*>(W::WindowSystem::Instance().Backend());
        ASSERT_NE(m_backend, nullptr);
        ASSERT_TRUE(m_input.IsOpen());
        // The other client may be starved on a busy machine.
        m_backend->ForeignDrag()->SetTimeout(std::chrono::seconds(20));
    }
    void TearDown() override
    {
        // SetUp may have stopped before a back end was found. The back end is shared through the
        // WindowSystem instance, so the longer timeout must not stay behind.
        if (m_backend != nullptr)
            m_backend->ForeignDrag()->SetTimeout(W::X11::X11DragDrop::kDefaultTimeout);
        // Done while the dialog, the parent of the native window, still exists.
        m_widget.DestroyNative();
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::X11::X11Backend* m_backend = nullptr;
    HalvaneTests::CClientSizedDialog m_dialog{200, 120};
    Orvex::GUI::CWidget m_widget;
    // Keeps the message loop turning while the other client works.
    HalvaneTests::CTickWindow m_heartbeat;
};

TEST_F(DroppedFileOnX11, AFileDroppedByAnotherClientLandsInItsObject)
{
    ASSERT_TRUE(m_dialog.Create(W::WindowHandle()));
    Orvex::GUI::CWidgetBase* parent = Orvex::GUI::GetWidgetAdapter(m_dialog.GetNativeHandle());
    ASSERT_NE(parent, nullptr);
    m_widget.SetPosition(Orvex::Core::C2DPoint(40, 30));
    m_widget.SetSize(Orvex::Core::C2DSize(80, 50));
    ASSERT_TRUE(m_widget.CreateChild(*parent, false, false, 0));
    ASSERT_TRUE(m_input.WaitViewable(m_dialog.GetNativeHandle()));
    ASSERT_TRUE(m_input.WaitViewable(m_widget.GetNativeHandle()));

    SkinBindingsTest::TBindingsFixture<CNativeDropHandler> f;
    f.handler.widget = &m_widget;
    ASSERT_TRUE(f.handler.Load("DroppedFileX11.xml"));
    auto* level = f.Find<Orvex::DataModel::ICaptureParam>("level");
    auto* name = f.Find<Orvex::DataModel::ICaptureString>("name");
    auto* path = f.Find<Orvex::DataModel::ICaptureString>("path");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(path, nullptr);

    Halvane::Testing::ScopedTempFolder folder;
    // The name has two dots: only the last extension is cut, so the object's name becomes
    // "Song.v2".
    const std::string saved = folder.Path().string() + "/Song.v2.wav";
    // Saved at 8 and then set to 2, so the 8 expected at the end can only come from the file.
    level->SetValue(8);
    ASSERT_TRUE(Orvex::AppEngine::GUIActions::SaveObjectToFile(f.Find<Orvex::Runtime::IDynamicObject>("level"),
                                                               saved.c_str(), "", ""));
    level->SetValue(2);

    // A point of the widget, turned into screen coordinates in place. The drop needs it in that
    // form.
    W::Point inside{20, 20};
    W::WindowSystem::Instance().ClientToScreen(m_widget.GetNativeHandle(), inside);
    m_heartbeat.Start(std::chrono::milliseconds(10));
    HalvaneTests::XdndPeer source(false);
    HalvaneTests::XdndPeer::DropOutcome outcome;
    // The drop is addressed to the dialog's window, and the position picks the widget inside it.
    // Lines of a text/uri-list end in CR LF.
    source.StartDrop(m_backend->NativeWindow(m_dialog.GetNativeHandle()), "text/uri-list",
                     "file://" + saved + "\r\n", inside.x, inside.y, outcome);
    const bool finished = HalvaneTests::PumpMessagesUntil([&] { return outcome.done.load(); });
    // Stopped before the assertion, which leaves the test on failure, so a drop that never
    // finished is stopped too.
    source.Stop();
    ASSERT_TRUE(finished) << "the drop never finished";
    // In XDND, bit 0 of the finished message's flags says that the target accepted the drop.
    EXPECT_EQ(outcome.finishedFlags.load() & 1, 1) << "the drop was refused";
    EXPECT_EQ(level->GetValue(), 8.0);
    EXPECT_STREQ(name->GetValue(), "Song.v2");
    EXPECT_EQ(std::string(path->GetValue()), saved);
    // The skin lets go of the widget before it goes.
    f.skinUI.Disconnect();
}

} // namespace
