/*
 * Drives the network audio device's settings dialog on a headless window system and checks what
 * the device holds afterwards. Most cases go through SDialogRun: its Show queues a step, enters
 * the dialog modally through the device, and the step then edits skin objects found by id and
 * executes a skin action or sends a key to end the loop. Edits stay in the skin until "Apply"
 * runs, so device values and the notification count are read after Show returns. Two cases create
 * the dialog directly, without the modal loop, to inspect its objects and its picture.
 */
#include "Common/OrvexExt/StandAlonePlugin/Audio/IO/CNetworkAudioDevicePrefsDialog.h"

#include "Orvex/AppEngine/SkinHost/CGUISkinWidget.h"
#include "Orvex/Audio/IO/CNetworkAudioDevice.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"
#include "NetworkDialogPicture.h"
#include "Support/CapturedPictureFixture.h"
#include "Support/PendingMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using Orvex::Audio::IO::CNetworkAudioDevice;
using Orvex::Audio::IO::CNetworkAudioDevicePrefsDialog;

// Connected to the device's configuration event from the run's constructor on, so the count covers
// setters a test calls before Show as well as the dialog's "Apply".
class CCount : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// The dialog shown modally through the device, a step run inside its modal
// loop: it edits the skin's objects, then ends the dialog.
struct SDialogRun
{
    SDialogRun()
    {
        // The owner needs a native window before Show, which passes its handle to the device as
        // the dialog's parent.
        owner.Create(Platform::Windowing::WindowHandle());
        owner.Show(true);
        device.GetConfigurationChangedEvent()->Connect(changes);
    }
    ~SDialogRun()
    {
        // Members go in reverse order, the counter first, so it is disconnected while the device
        // still exists. Leftover messages are then dispatched with owner, device and counter all
        // alive.
        device.GetConfigurationChangedEvent()->DisconnectAll(&changes);
        HalvaneTests::DispatchPendingMessages();
    }

    // Looks the object up by id in the skin document's dictionary, then asks it for the interface
    // by GUID. An id without an object gives null.
    template <typename T>
    static T* Find(CNetworkAudioDevicePrefsDialog& dialog, const char* id)
    {
        Orvex::Runtime::IDynamicObject* object =
            dialog.GetSkinWidget().GetDocument().GetModel().GetObjectsDictionary().GetObject(id);
        return object != nullptr ? static_cast<T*>(object->GetObject(Orvex::Runtime::TTypeTraits<T>::GetGUID()))
                                 : nullptr;
    }
    static Orvex::DataModel::ICaptureParam* Param(CNetworkAudioDevicePrefsDialog& dialog, const char* id)
    {
        return Find<Orvex::DataModel::ICaptureParam>(dialog, id);
    }
    static void Run(CNetworkAudioDevicePrefsDialog& dialog, const char* action)
    {
        // The skin must have the named action: the lookup result is dereferenced unchecked.
        Find<Orvex::DataModel::Objects::IConstAction>(dialog, action)->Execute();
    }

    // Opens the dialog over the owner; the step runs once it is shown.
    void Show(std::function<void(CNetworkAudioDevicePrefsDialog&)> step)
    {
        // Queued before the dialog exists, so a call may come too early. It then posts itself
        // again, and on the hundredth call without a dialog it gives up and leaves "ran" false,
        // which Show reports as a failure.
        struct CStep : Orvex::Core::ICommand
        {
            void Execute() override
            {
                CNetworkAudioDevicePrefsDialog* dialog = CNetworkAudioDevicePrefsDialog::GetOpen();
                if (dialog == nullptr)
                {
                    if (++tries < 100)
                        invoker->InvokeAsync(this, false);
                    return;
                }
                ran = true;
                run(*dialog);
            }
            bool ran = false;
            std::function<void(CNetworkAudioDevicePrefsDialog&)> run;
            Orvex::System::IThreadInvoker* invoker = nullptr;
            int tries = 0;
        };
        CStep command;
        command.run = std::move(step);
        command.invoker = &owner.GetThreadInvoker();
        // Must be queued before ShowControlPanel, which returns only once the dialog has ended;
        // the step is what ends it.
        owner.GetThreadInvoker().InvokeAsync(&command, false);
        device.ShowControlPanel(owner.GetNativeHandle());
        // The invoker was given the address of a command on this stack frame, so what is still
        // queued is handled before the frame goes.
        HalvaneTests::DispatchPendingMessages();
        EXPECT_TRUE(command.ran);
        EXPECT_EQ(CNetworkAudioDevicePrefsDialog::GetOpen(), nullptr);
    }

    // Declared first, so the window outlives the device and the counter.
    Orvex::GUI::CGenericWindow owner;
    CNetworkAudioDevice device;
    CCount changes;
};

TEST(NetworkDevicePrefsDialog, SkinParsesWithoutAMessage)
{
    // The cast succeeds only with the headless backend, whose sink records message boxes. It is
    // cleared first, so the count below covers just this dialog's creation.
    auto* boxes = dynamic_cast<Platform::Windowing::HeadlessMessageBoxSink*>(
        &Platform::Windowing::WindowSystem::Instance().Backend()->MessageBoxes());
    ASSERT_NE(boxes, nullptr);
    boxes->Clear();
    SDialogRun r;
    CNetworkAudioDevicePrefsDialog dialog(r.device);
    ASSERT_TRUE(dialog.Create(r.owner.GetNativeHandle()));
    EXPECT_STREQ(dialog.GetSkinWidget().GetName(), "Linkbay Slave Settings");
    EXPECT_EQ(boxes->ShownCount(), 0U);
    // Every object the skin's rows and links name is there.
    for (const char* id : {"nickname", "send_hostname"})
        EXPECT_NE(SDialogRun::Find<Orvex::DataModel::ICaptureString>(dialog, id), nullptr) << id;
    // The cells' "display" properties are reached as capture parameters too, which lets the cases
    // below read layout visibility as a number.
    for (const char* id : {"dirty", "rcv_scope", "rcv_port", "rcv_resampling_quality", "send_enabled", "send_scope",
                           "send_port", "send_to_cell.display", "send_hostname_cell.display"})
        EXPECT_NE(SDialogRun::Param(dialog, id), nullptr) << id;
}

// The edits a run makes, and what the device holds afterwards.
TEST(NetworkDevicePrefsDialog, OkAppliesOnlyEditsAndCancelOrEscapeDropThem)
{
    enum class EEnd
    {
        kOk,
        kCancel,
        kEscape,
    };
    // "port" and "changes" are what is expected after the dialog closes; "edit" tells whether the
    // step sets the port to 9000 first.
    struct SCase
    {
        const char* name;
        bool edit;
        EEnd end;
        int port;
        int changes;
    };
    // The port starts at 8080. "Ok" without edits must notify nobody, while one edit and "Ok"
    // gives 9000 and exactly one notification. Both ways of dropping the edit leave 8080 and a
    // count of 0.
    const SCase cases[] = {
        {"Ok without edits", false, EEnd::kOk, 8080, 0},
        {"Ok after the port", true, EEnd::kOk, 9000, 1},
        {"Cancel after the port", true, EEnd::kCancel, 8080, 0},
        {"Escape after the port", true, EEnd::kEscape, 8080, 0},
    };
    for (const SCase& c : cases)
    {
        // A fresh device for each case, so the port is back at 8080 and the count at 0.
        SDialogRun r;
        std::string title;
        r.Show([&](CNetworkAudioDevicePrefsDialog& dialog) {
            // Copied into a string because no dialog is open once Show returns.
            title = dialog.GetTitle();
            EXPECT_EQ(SDialogRun::Param(dialog, "rcv_port")->GetValue(), 8080.0) << c.name;
            EXPECT_EQ(SDialogRun::Param(dialog, "dirty")->GetValue(), 0.0) << c.name;
            if (c.edit)
            {
                SDialogRun::Param(dialog, "rcv_port")->SetValue(9000.0);
                // The flag must already be up when SetValue returns, as no messages are dispatched
                // in between.
                EXPECT_EQ(SDialogRun::Param(dialog, "dirty")->GetValue(), 1.0) << c.name;
            }
            switch (c.end)
            {
            case EEnd::kOk:
                SDialogRun::Run(dialog, "Apply");
                break;
            case EEnd::kCancel:
                SDialogRun::Run(dialog, "Cancel");
                break;
            case EEnd::kEscape: {
                namespace W = Platform::Windowing;
                // Goes through the window's key handling instead of the skin's "Cancel" action, so
                // the keyboard path is covered on its own.
                W::WindowSystem::Instance().Send(dialog.GetNativeHandle(), W::WM_KEYDOWN, W::VK_ESCAPE, 0);
                break;
            }
            }
        });
        EXPECT_EQ(title, "Linkbay Slave Settings") << c.name;
        EXPECT_EQ(r.device.GetServerPort(), c.port) << c.name;
        EXPECT_EQ(r.changes.count, c.changes) << c.name;
    }
}

TEST(NetworkDevicePrefsDialog, ScopeAndSendingShowTheirRows)
{
    SDialogRun r;
    r.Show([&](CNetworkAudioDevicePrefsDialog& dialog) {
        // A cell's display value is a number; anything but zero means shown.
        auto displayed = [&dialog](const char* id) { return SDialogRun::Param(dialog, id)->GetValue() != 0.0; };
        EXPECT_FALSE(displayed("send_hostname_cell.display"));
        // Scope 1 shows the host name cell and scope 0 hides it again, whereas the whole "send to"
        // cell follows "send_enabled".
        SDialogRun::Param(dialog, "send_scope")->SetValue(1.0);
        EXPECT_TRUE(displayed("send_hostname_cell.display"));
        SDialogRun::Param(dialog, "send_scope")->SetValue(0.0);
        EXPECT_FALSE(displayed("send_hostname_cell.display"));
        EXPECT_TRUE(displayed("send_to_cell.display"));
        SDialogRun::Param(dialog, "send_enabled")->SetValue(0.0);
        EXPECT_FALSE(displayed("send_to_cell.display"));
        SDialogRun::Run(dialog, "Apply");
    });
    // Sending was switched off before "Apply", so the device offers no outputs. The three edits
    // together raise one notification.
    EXPECT_EQ(r.device.GetOutputChannelsCount(), 0);
    EXPECT_EQ(r.changes.count, 1);
}

// Every setting goes into its object and, after an edit and "Ok", back into
// its field unchanged.
TEST(NetworkDevicePrefsDialog, SettingsRoundTripThroughTheSkin)
{
    SDialogRun r;
    CNetworkAudioDevice& d = r.device;
    // The ports differ, 9001 for receiving and 9002 for sending, so a mix-up between the two
    // fields would show.
    d.SetDisplayName("Booth");
    d.SetLocalServer(false);
    d.SetServerPort(9001);
    d.SetServerResamplingQuality(2);
    d.SetClientEnabled(false);
    d.SetLocalClient(false);
    d.SetClientHostName("studio.local");
    d.SetClientPort(9002);
    r.Show([&](CNetworkAudioDevicePrefsDialog& dialog) {
        const auto value = [&dialog](const char* id) { return SDialogRun::Param(dialog, id)->GetValue(); };
        const auto text = [&dialog](const char* id) {
            return std::string(SDialogRun::Find<Orvex::DataModel::ICaptureString>(dialog, id)->GetValue());
        };
        EXPECT_EQ(text("nickname"), "Booth");
        // The scope is the inverse of the device's flag: SetLocalServer(false) appears as 1, and
        // the client scope below works the same way.
        EXPECT_EQ(value("rcv_scope"), 1.0);
        EXPECT_EQ(value("rcv_port"), 9001.0);
        EXPECT_EQ(value("rcv_resampling_quality"), 2.0);
        EXPECT_EQ(value("send_enabled"), 0.0);
        EXPECT_EQ(value("send_scope"), 1.0);
        EXPECT_EQ(value("send_port"), 9002.0);
        EXPECT_EQ(text("send_hostname"), "studio.local");
        // Filling the skin from the device must not count as an edit.
        EXPECT_EQ(value("dirty"), 0.0);
        // The inner cell keeps its own display value: scope 1 leaves it at 1 even though sending
        // is off and the enclosing row's value is 0.
        EXPECT_EQ(value("send_hostname_cell.display"), 1.0);
        EXPECT_EQ(value("send_to_cell.display"), 0.0);
        // A single edit is enough for "Ok" to apply; the settings left alone must come back as
        // they were set.
        SDialogRun::Find<Orvex::DataModel::ICaptureString>(dialog, "nickname")->SetValue("Booth 2");
        SDialogRun::Run(dialog, "Apply");
    });
    EXPECT_STREQ(d.GetDisplayName(), "Booth 2");
    EXPECT_FALSE(d.IsLocalServer());
    EXPECT_EQ(d.GetServerPort(), 9001);
    EXPECT_EQ(d.GetServerResamplingQuality(), 2);
    EXPECT_FALSE(d.IsClientEnabled());
    EXPECT_FALSE(d.IsLocalClient());
    EXPECT_STREQ(d.GetClientHostName(), "studio.local");
    EXPECT_EQ(d.GetClientPort(), 9002);
    // The eight setters above ran with the counter connected, so a total of 1 also means that they
    // raised no notification.
    EXPECT_EQ(r.changes.count, 1);
}

// A second "Ok" queued behind the first closes nothing more.
TEST(NetworkDevicePrefsDialog, DoubleOkClosesOnce)
{
    SDialogRun r;
    r.Show([&](CNetworkAudioDevicePrefsDialog& dialog) {
        // Without an edit "Ok" applies nothing, and the count could not tell one application from
        // two.
        SDialogRun::Param(dialog, "send_port")->SetValue(9100.0);
        SDialogRun::Run(dialog, "Apply");
        SDialogRun::Run(dialog, "Apply");
        // Both actions run within one step, before the modal loop can act on the first, so two
        // closes are waiting here.
        EXPECT_EQ(dialog.GetPendingCloses(), 2);
    });
    EXPECT_EQ(r.device.GetClientPort(), 9100);
    EXPECT_EQ(r.changes.count, 1);
}
// The dialog's picture, which its X11 case compares with what the server shows.
TEST(NetworkDevicePrefsDialog, CapturesAsItsReferencePicture)
{
    SDialogRun r;
    // The default name comes from the executable's.
    r.device.SetDisplayName(StandaloneTest::kPictureDisplayName);
    CNetworkAudioDevicePrefsDialog dialog(r.device);
    ASSERT_TRUE(dialog.Create(r.owner.GetNativeHandle()));
    // Shown without the modal loop, so the test keeps control; dispatching the messages lets the
    // window paint before the capture.
    dialog.Show(true);
    HalvaneTests::DispatchPendingMessages();
    Platform::Windowing::CapturedImage capture;
    ASSERT_TRUE(Platform::Windowing::WindowSystem::Instance().CaptureWindow(dialog.GetNativeHandle(), capture));
    const std::string reference = StandaloneTest::NetworkDialogPicture();
    // When regenerating, the capture is written first and then compared with the file just
    // written.
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(capture, reference));
    }
    EXPECT_LE(HalvaneTests::LargestChannelDifference(capture, reference), 1);
    // A negative result would pass the upper limit of 1 above, so it is rejected here, with the
    // path in the message.
    EXPECT_GE(HalvaneTests::LargestChannelDifference(capture, reference), 0) << reference;
}

} // namespace
