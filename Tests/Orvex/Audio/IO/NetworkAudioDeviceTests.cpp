/*
 * Checks the network audio device and the subsystem that hands it out: fixed description,
 * defaults, stored settings, change notification, and the way a session or a control panel is
 * opened. ChangeEverySetting moves a device off its defaults, and the two Expect helpers then show
 * whether a read kept, restored or reset the values. The recording makers take the place of a real
 * session and a real dialog and note what they were called with. They are installed through static
 * setters on CNetworkAudioDevice, so they apply to every device at once and have to be cleared
 * before the maker goes out of scope.
 */
#include "Orvex/Audio/IO/CNetworkAudioDevice.h"

#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/IO/CNetworkAudioSubSystem.h"
#include "Orvex/Audio/IO/IAudioSession.h"
#include "Orvex/Audio/IO/INetworkAudioSessionMaker.h"
#include "Orvex/Audio/IO/INetworkDeviceDialogMaker.h"
#include "Orvex/Audio/IO/NetworkDeviceName.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/System/CModuleInfo.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace
{

using Orvex::Audio::IO::CNetworkAudioDevice;
using Orvex::Audio::IO::CNetworkAudioSubSystem;
using Orvex::Audio::IO::IAudioDevice;
using Orvex::Audio::IO::IAudioSession;
using Orvex::Serialization::CMemDataObject;

// A settings stream that answers IsIncremental as told.
class NetworkSettingsStream : public CMemDataObject
{
public:
    explicit NetworkSettingsStream(bool incremental) : m_incremental(incremental) {}
    bool IsIncremental() const override { return m_incremental; }

private:
    bool m_incremental;
};

// Each value differs from what a fresh device reports, for example 9100 against the default port
// 8080, so a setting that fell back to its default cannot pass for one that was kept.
void ChangeEverySetting(CNetworkAudioDevice& device)
{
    device.SetDisplayName("Studio B");
    device.SetLocalServer(false);
    device.SetServerPort(9100);
    device.SetServerResamplingQuality(2);
    device.SetClientEnabled(false);
    device.SetLocalClient(false);
    device.SetClientHostName("mixer.local");
    device.SetClientPort(9200);
}

// Has to stay in step with ChangeEverySetting: a setting added there but not here could be lost in
// a read without failing a test.
void ExpectEverySettingChanged(const CNetworkAudioDevice& device)
{
    EXPECT_STREQ(device.GetDisplayName(), "Studio B");
    EXPECT_FALSE(device.IsLocalServer());
    EXPECT_EQ(device.GetServerPort(), 9100);
    EXPECT_EQ(device.GetServerResamplingQuality(), 2);
    EXPECT_FALSE(device.IsClientEnabled());
    EXPECT_FALSE(device.IsLocalClient());
    EXPECT_STREQ(device.GetClientHostName(), "mixer.local");
    EXPECT_EQ(device.GetClientPort(), 9200);
}

// The server port is left to the caller, because the partial read test ends with 9000 from the
// stream while everything else is back at its default.
void ExpectDefaultsBesidesThePort(const CNetworkAudioDevice& device)
{
    EXPECT_STREQ(device.GetDisplayName(), Orvex::Audio::IO::DefaultNetworkDeviceName());
    EXPECT_TRUE(device.IsLocalServer());
    EXPECT_EQ(device.GetServerResamplingQuality(), 0);
    EXPECT_TRUE(device.IsClientEnabled());
    EXPECT_TRUE(device.IsLocalClient());
    EXPECT_STREQ(device.GetClientHostName(), "localhost");
    EXPECT_EQ(device.GetClientPort(), 8081);
}

TEST(NetworkAudioDeviceTest, DescribesItselfAsOneStereoDevice)
{
    CNetworkAudioSubSystem subSystem;
    CNetworkAudioDevice& device = *subSystem.GetDevice(0);
    EXPECT_STREQ(device.GetName(), "Linkbay Slave");
    EXPECT_EQ(device.GetIndex(), 0);
    EXPECT_EQ(device.GetSubSystem(), &subSystem);
    EXPECT_EQ(device.GetInputChannelsCount(), 2);
    EXPECT_EQ(device.GetOutputChannelsCount(), 2);
    // Channel numbers count from 0 and the labels from 1, so channel 1 is "Input 2". A number past
    // the end or below zero gives the text "None", not a null pointer.
    const struct
    {
        int channel;
        const char* input;
        const char* output;
    } names[] = {{0, "Input 1", "Output 1"}, {1, "Input 2", "Output 2"}, {2, "None", "None"}, {-1, "None", "None"}};
    for (const auto& name : names)
    {
        EXPECT_STREQ(device.GetInputChannelName(name.channel), name.input);
        EXPECT_STREQ(device.GetOutputChannelName(name.channel), name.output);
    }
    EXPECT_TRUE(device.HasControlPanel());
    // An unusual rate is accepted too, so support is not limited to a list of common rates.
    EXPECT_TRUE(device.IsSampleRateSupported(12345.0));
    // The device is its own configuration object; no separate one is handed out.
    EXPECT_EQ(device.GetConfiguration(), &device);
    EXPECT_FALSE(device.IsWholeBlocks());

    // Switching the client off removes the outputs of the same device at once, from 2 to 0.
    device.SetClientEnabled(false);
    EXPECT_EQ(device.GetOutputChannelsCount(), 0);
}

TEST(NetworkAudioDeviceTest, StartsWithTheTransportDefaults)
{
    CNetworkAudioDevice device;
    EXPECT_EQ(device.GetServerPort(), 8080);
    ExpectDefaultsBesidesThePort(device);
}

// The directory is cut off first, so the ".exe" inside "/opt/my.exe.d/tool" plays no part. What
// remains loses its ".exe" endings, both of them in "app.exe.exe", before " Server" is appended.
// The match is case-sensitive, which leaves "app.EXE" whole, and only a forward slash separates
// directories, so a backslash path keeps its folders. A null path counts as having no name and
// gives " Server".
TEST(NetworkAudioDeviceTest, DefaultNameIsTheProgramFileNameWithoutExeAndServer)
{
    const struct
    {
        const char* path;
        const char* name;
    } cases[] = {
        {"/opt/halvane/x", "x Server"},
        {"/opt/Studio.exe", "Studio Server"},
        {"app.exe.exe", "app Server"},
        {"/opt/app.EXE", "app.EXE Server"},
        {"/opt/my.exe.d/tool", "tool Server"},
        {"C:\\\\Tools\\\\a.exe", "C:\\\\Tools\\\\a Server"},
        {"", " Server"},
        {nullptr, " Server"},
    };
    // Streaming a null char pointer is undefined, so the failure message puts a word in its place.
    for (const auto& test : cases)
        EXPECT_EQ(Orvex::Audio::IO::MakeNetworkDeviceName(test.path), test.name) << (test.path ? test.path : "null");

    EXPECT_EQ(std::string(Orvex::Audio::IO::DefaultNetworkDeviceName()),
              std::string(Orvex::System::CModuleInfo().GetFileName()) + " Server");
    // This literal ties the test to the name of the test program; renaming the executable means
    // changing it here.
    EXPECT_STREQ(Orvex::Audio::IO::DefaultNetworkDeviceName(), "orvex_audioio_tests Server");
}

TEST(NetworkAudioDeviceTest, ReadOfOnlyThePortKeepsOrResetsTheRest)
{
    // A full read resets what is missing to its default and fails; an
    // incremental one keeps it and succeeds.
    for (bool incremental : {false, true})
    {
        SCOPED_TRACE(incremental ? "incremental" : "full");
        NetworkSettingsStream stream(incremental);
        // The port is the single entry in the stream, so every other setting counts as missing.
        stream.WriteInt("serverPort", 9000);
        CNetworkAudioDevice device;
        // Without this step the device would already hold its defaults, and a reset could not be
        // told from a setting left alone.
        ChangeEverySetting(device);
        EXPECT_EQ(device.DeSerializeFrom(stream), incremental);
        EXPECT_EQ(device.GetServerPort(), 9000);
        if (incremental)
        {
            // The read has set the port to 9000 in this mode as well. Putting 9100 back lets the
            // shared check cover the settings that the read should have left alone.
            device.SetServerPort(9100);
            ExpectEverySettingChanged(device);
        }
        else
        {
            ExpectDefaultsBesidesThePort(device);
        }
    }
}

// A value of the wrong type is handled like an absent one: in a full read the setting goes back to
// its default and the read as a whole reports failure.
TEST(NetworkAudioDeviceTest, WrongKindsOfValuesReadAsMissing)
{
    NetworkSettingsStream stream(false);
    CNetworkAudioDevice written;
    // Starting from a complete stream makes the two entries overwritten below the only cause for
    // the read to fail.
    ASSERT_TRUE(written.SerializeTo(stream));
    stream.WriteString("serverPort", "eighty");
    stream.WriteInt("displayName", 5);
    CNetworkAudioDevice device;
    // Moves the port to 9100 and the name to "Studio B", so finding 8080 and the default name
    // afterwards proves a reset.
    ChangeEverySetting(device);
    EXPECT_FALSE(device.DeSerializeFrom(stream));
    EXPECT_EQ(device.GetServerPort(), 8080);
    EXPECT_STREQ(device.GetDisplayName(), Orvex::Audio::IO::DefaultNetworkDeviceName());
}

TEST(NetworkAudioDeviceTest, SettingsRoundTripThroughMemoryAndXml)
{
    CNetworkAudioDevice source;
    ChangeEverySetting(source);

    CMemDataObject memory;
    ASSERT_TRUE(source.SerializeTo(memory));
    CNetworkAudioDevice fromMemory;
    // Success here means that SerializeTo wrote every setting a read asks for.
    EXPECT_TRUE(fromMemory.DeSerializeFrom(memory));
    ExpectEverySettingChanged(fromMemory);

    // The three modes lay out the XML differently, so names and value types have to survive each
    // of them. Writer and reader are given the same mode.
    for (std::int32_t mode : {Orvex::Serialization::CXmlBaseDataObject::kAttributeMode,
                              Orvex::Serialization::CXmlBaseDataObject::kElementMode,
                              Orvex::Serialization::CXmlBaseDataObject::kTypedElementMode})
    {
        SCOPED_TRACE(mode);
        Orvex::Serialization::CXmlDataObject xml("Config", mode);
        ASSERT_TRUE(xml.WriteObject("inputDeviceConfig", source));
        char* text = nullptr;
        ASSERT_TRUE(xml.ToText(text));
        // ToText hands over an array that the caller has to free; the unique_ptr does so even when
        // an assertion below leaves the test early.
        std::unique_ptr<char[]> saved(text);
        Orvex::Serialization::CXmlDataObject reread("Config", mode);
        // The maximum length sets no real bound, so the parser has to stop at the terminator of
        // the text.
        ASSERT_TRUE(reread.Parse(saved.get(), std::numeric_limits<std::size_t>::max()));
        CNetworkAudioDevice fromXml;
        EXPECT_TRUE(reread.ReadObject("inputDeviceConfig", fromXml));
        ExpectEverySettingChanged(fromXml);
    }
}

class CountingCommand : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// Neither reading settings nor calling the setters fires the event. Code that changes a device and
// wants listeners to know has to call NotifySettingsChanged itself, once after the last change.
TEST(NetworkAudioDeviceTest, OnlyTheDialogsNotificationFiresTheChangedEvent)
{
    CNetworkAudioDevice device;
    CountingCommand command;
    device.GetConfigurationChangedEvent()->Connect(command);
    CMemDataObject memory;
    device.SerializeTo(memory);
    device.DeSerializeFrom(memory);
    ChangeEverySetting(device);
    EXPECT_EQ(command.count, 0);
    device.NotifySettingsChanged();
    EXPECT_EQ(command.count, 1);
    // The command is declared after the device and therefore destroyed first, so the event has to
    // let go of it here.
    device.GetConfigurationChangedEvent()->DisconnectAll(&command);
}

class RecordingSessionMaker : public Orvex::Audio::IO::INetworkAudioSessionMaker
{
public:
    IAudioSession* OpenNetworkSession(const CNetworkAudioDevice& device, std::int32_t inputChannels,
                                      std::int32_t outputChannels, double sampleRate, std::int32_t blockSize) override
    {
        ++calls;
        lastDevice = &device;
        lastInputs = inputChannels;
        lastOutputs = outputChannels;
        lastRate = sampleRate;
        lastBlock = blockSize;
        // With null as the answer no real session has to exist. Callers see null even when the
        // maker was reached, so the tests rely on the call count to tell that from a refusal.
        return nullptr;
    }

    int calls = 0;
    const CNetworkAudioDevice* lastDevice = nullptr;
    std::int32_t lastInputs = 0;
    std::int32_t lastOutputs = 0;
    double lastRate = 0.0;
    std::int32_t lastBlock = 0;
};

class NetworkSubSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { CNetworkAudioDevice::SetSessionMaker(&m_maker); }
    // Runs before the fixture's members are destroyed, so the static pointer does not outlive
    // m_maker.
    void TearDown() override { CNetworkAudioDevice::SetSessionMaker(nullptr); }

    CNetworkAudioSubSystem m_subSystem;
    RecordingSessionMaker m_maker;
};

TEST_F(NetworkSubSystemTest, DescribesOneDriverTypeWithOneDevice)
{
    EXPECT_STREQ(m_subSystem.GetName(), "Network Audio");
    ASSERT_EQ(m_subSystem.GetDevices().GetCount(), 1);
    EXPECT_EQ(m_subSystem.GetDevices().GetAt(0), m_subSystem.GetDevice(0));
    // An index outside the range answers null, so callers can probe without asking for the count
    // first.
    EXPECT_EQ(m_subSystem.GetDevice(1), nullptr);
    EXPECT_EQ(m_subSystem.GetDevice(-1), nullptr);
    EXPECT_FALSE(m_subSystem.AllowsSeparateDevices());
    EXPECT_EQ(m_subSystem.GetDefaultInputDevice(), m_subSystem.GetDevice(0));
    EXPECT_EQ(m_subSystem.GetDefaultOutputDevice(), m_subSystem.GetDevice(0));
}

// Support depends on an input being given and on the output, if there is one, having the same
// index as the input. Object identity does not matter: a different device at index 0 passes, one
// at index 3 fails. A rate of 0 gives the same answers as 48000, so the rate has no influence.
TEST_F(NetworkSubSystemTest, FormatSupportLooksAtTheDevicesOnly)
{
    const IAudioDevice* own = m_subSystem.GetDevice(0);
    CNetworkAudioDevice otherAtZero;
    struct OtherIndex : CNetworkAudioDevice
    {
        std::int32_t GetIndex() const override { return 3; }
    } otherAtThree;
    const struct
    {
        const char* name;
        const IAudioDevice* input;
        const IAudioDevice* output;
        bool supported;
    } cases[] = {
        {"no input", nullptr, own, false},
        {"no devices", nullptr, nullptr, false},
        {"input only", own, nullptr, true},
        {"same device", own, own, true},
        {"another device at the same index", own, &otherAtZero, true},
        {"another device at another index", own, &otherAtThree, false},
    };
    for (const auto& test : cases)
    {
        EXPECT_EQ(m_subSystem.IsFormatSupported(test.input, test.output, 48000.0), test.supported) << test.name;
        EXPECT_EQ(m_subSystem.IsFormatSupported(test.input, test.output, 0.0), test.supported) << test.name;
    }
}

TEST_F(NetworkSubSystemTest, OpenSessionTakesItsOwnDevice)
{
    CNetworkAudioDevice stranger;
    // The devices passed in only show that an input and an output are wanted. The session is
    // opened on the subsystem's own device, as lastDevice confirms.
    EXPECT_EQ(m_subSystem.OpenSession(&stranger, &stranger, 44100.0, 256, 2, 2), nullptr);
    ASSERT_EQ(m_maker.calls, 1);
    EXPECT_EQ(m_maker.lastDevice, m_subSystem.GetDevice(0));
    EXPECT_EQ(m_maker.lastInputs, 2);
    EXPECT_EQ(m_maker.lastOutputs, 2);
    EXPECT_DOUBLE_EQ(m_maker.lastRate, 44100.0);
    EXPECT_EQ(m_maker.lastBlock, 256);

    // A missing output turns the requested 2 output channels into 0, while the input count of -1
    // reaches the maker unchanged.
    m_subSystem.OpenSession(&stranger, nullptr, 48000.0, 128, -1, 2);
    EXPECT_EQ(m_maker.lastInputs, -1);
    EXPECT_EQ(m_maker.lastOutputs, 0);

    // Without an input the request is refused before the maker is asked, so the count stays at 2.
    EXPECT_EQ(m_subSystem.OpenSession(nullptr, &stranger, 48000.0, 128, 2, 2), nullptr);
    EXPECT_EQ(m_maker.calls, 2);

    m_subSystem.GetDevice(0)->OpenSession(96000.0, 64, 1, 1);
    EXPECT_EQ(m_maker.calls, 3);
    EXPECT_EQ(m_maker.lastDevice, m_subSystem.GetDevice(0));

    // With no maker installed, opening a session answers null and calls nothing.
    CNetworkAudioDevice::SetSessionMaker(nullptr);
    EXPECT_EQ(m_subSystem.GetDevice(0)->OpenSession(96000.0, 64, 1, 1), nullptr);
    EXPECT_EQ(m_maker.calls, 3);
}

class RecordingDialogMaker : public Orvex::Audio::IO::INetworkDeviceDialogMaker
{
public:
    // Acts like a user who changes the port and confirms: first the setting, then a single
    // notification.
    void ShowNetworkDeviceDialog(CNetworkAudioDevice& device, Platform::Windowing::WindowHandle parent) override
    {
        shownFor = &device;
        lastParent = parent;
        device.SetServerPort(7000);
        device.NotifySettingsChanged();
    }

    CNetworkAudioDevice* shownFor = nullptr;
    Platform::Windowing::WindowHandle lastParent;
};

TEST(NetworkAudioDeviceTest, ControlPanelIsTheInstalledDialog)
{
    CNetworkAudioDevice device;
    // The control panel is opened through a const interface, yet the dialog receives a device it
    // can modify, as the port of 7000 shows below.
    const IAudioDevice& asDevice = device;
    // No dialog maker is installed yet, so the call does nothing and the port stays at 8080.
    asDevice.ShowControlPanel(Platform::Windowing::WindowHandle::FromValue(12));
    EXPECT_EQ(device.GetServerPort(), 8080);

    RecordingDialogMaker dialog;
    CNetworkAudioDevice::SetDialogMaker(&dialog);
    CountingCommand command;
    device.GetConfigurationChangedEvent()->Connect(command);
    asDevice.ShowControlPanel(Platform::Windowing::WindowHandle::FromValue(12));
    // The dialog is local to this test, so the static pointer is cleared before the checks begin.
    CNetworkAudioDevice::SetDialogMaker(nullptr);
    device.GetConfigurationChangedEvent()->DisconnectAll(&command);

    EXPECT_EQ(dialog.shownFor, &device);
    EXPECT_EQ(dialog.lastParent, Platform::Windowing::WindowHandle::FromValue(12));
    EXPECT_EQ(device.GetServerPort(), 7000);
    EXPECT_EQ(command.count, 1);
}

TEST(NetworkAudioSubSystemInstanceTest, AnswersTheInstalledSubSystem)
{
    CNetworkAudioSubSystem& processWide = Orvex::Audio::IO::NetworkAudioSubSystemInstance();
    EXPECT_EQ(processWide.GetDevice(0)->GetSubSystem(), &processWide);
    CNetworkAudioSubSystem installed;
    Orvex::Audio::IO::SetNetworkAudioSubSystemForTests(&installed);
    EXPECT_EQ(&Orvex::Audio::IO::NetworkAudioSubSystemInstance(), &installed);
    // Null ends the override and brings back the same process-wide object as before, not a new
    // one. It has to happen before the local subsystem is destroyed.
    Orvex::Audio::IO::SetNetworkAudioSubSystemForTests(nullptr);
    EXPECT_EQ(&Orvex::Audio::IO::NetworkAudioSubSystemInstance(), &processWide);
}

} // namespace
