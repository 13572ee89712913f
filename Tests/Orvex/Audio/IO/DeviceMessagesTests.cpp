// The driver libraries' own messages: ALSA's go to the device layer's log,
// not to the terminal, and the log keeps the latest without allocating.
#include "Orvex/Audio/IO/DeviceMessages.h"

#include "Orvex/Audio/IOPortAudioImpl/CAudioSystem.h"
#include "Orvex/Audio/IOPortAudioImpl/FakePortAudio.h"
#include "Orvex/Core/IMessageLog.h"
#include "Support/ScopedAllocationCounter.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

namespace IO = Orvex::Audio::IO;

// Entry k of types and entry k of texts belong to the same message, since each call appends to
// both.
class CRecordingLog : public Orvex::Core::IMessageLog
{
public:
    void LogMessage(int type, const char* text, unsigned) override
    {
        types.push_back(type);
        // Building a std::string from a null pointer is undefined, so a null text is stored as an
        // empty one.
        texts.emplace_back(text != nullptr ? text : "");
    }
    std::vector<int> types;
    std::vector<std::string> texts;
};

class DeviceMessages : public OrvexTest::FakePortAudioTest
{
protected:
    void SetUp() override
    {
        FakePortAudioTest::SetUp();
        // Nothing an earlier case left.
        CRecordingLog earlier;
        // The kept messages belong to the process, not to the fixture, so leftovers would upset
        // the exact counts below.
        IO::DrainDeviceMessages(earlier);
    }
};

TEST_F(DeviceMessages, AlsasErrorsGoToTheDeviceLogOnceTheAudioSystemStarts)
{
    Orvex::Audio::IOPortAudioImpl::CAudioSystem system;
    ASSERT_TRUE(system.Initialize());

    // What PortAudio's probing makes ALSA say: a device it does not know.
    testing::internal::CaptureStderr();
    snd_pcm_t* pcm = nullptr;
    const int opened = snd_pcm_open(&pcm, "halvane_no_such_pcm", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    // The capture ends before the first assertion that can return, otherwise stderr would stay
    // redirected for the tests that follow.
    const std::string terminal = testing::internal::GetCapturedStderr();
    if (opened == 0)
        snd_pcm_close(pcm);
    ASSERT_NE(opened, 0);
    EXPECT_EQ(terminal, "");

    CRecordingLog log;
    // At least one, because ALSA may report a single failed open in several messages.
    ASSERT_GE(IO::DrainDeviceMessages(log), 1U);
    bool found = false;
    for (const std::string& text : log.texts)
        found =
            found || (text.find("ALSA lib") == 0 && text.find("Unknown PCM halvane_no_such_pcm") != std::string::npos);
    EXPECT_TRUE(found) << (log.texts.empty() ? std::string() : log.texts.front());
    for (const int type : log.types)
        EXPECT_EQ(type, Orvex::Core::IMessageLog::kWarning);

    // Drained: the next log gets nothing again.
    CRecordingLog after;
    EXPECT_EQ(IO::DrainDeviceMessages(after), 0U);
    EXPECT_TRUE(after.texts.empty());
}

TEST_F(DeviceMessages, TheLatestAreKeptCutToTheirRoomAndTheOthersCounted)
{
    const std::size_t extra = 3;
    // With the long message after the loop, four more arrive than fit (extra + 1), so "0" to "3"
    // are pushed out and "4" is the oldest left.
    for (std::size_t k = 0; k < IO::kKeptDeviceMessages + extra; ++k)
        IO::KeepDeviceMessage(std::to_string(k).c_str());
    IO::KeepDeviceMessage(std::string(2 * IO::kDeviceMessageLength, 'x').c_str());

    CRecordingLog log;
    // The return value counts kept messages only; the notice about lost ones is logged first and
    // makes the log one entry longer.
    EXPECT_EQ(IO::DrainDeviceMessages(log), IO::kKeptDeviceMessages);
    ASSERT_EQ(log.texts.size(), IO::kKeptDeviceMessages + 1);
    EXPECT_EQ(log.texts[0], std::to_string(extra + 1) + " earlier messages of the audio drivers were lost");
    EXPECT_EQ(log.texts[1], std::to_string(extra + 1));
    // Entry i holds the number i + extra, so the last numbered message sits just before the long
    // one.
    EXPECT_EQ(log.texts[IO::kKeptDeviceMessages - 1], std::to_string(IO::kKeptDeviceMessages + extra - 1));
    EXPECT_EQ(log.texts.back(), std::string(IO::kDeviceMessageLength - 1, 'x'));
}

TEST_F(DeviceMessages, KeepingAMessageAllocatesNothing)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs the sanitizer runtime";
    OrvexTest::CScopedAllocationCounter counter;
    // Two full rounds cover both filling the empty store and overwriting old messages once it is
    // full.
    for (std::size_t k = 0; k < 2 * IO::kKeptDeviceMessages; ++k)
        IO::KeepDeviceMessage("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM cards.pcm.front");
    // Counting stops before the recording log below, whose vectors and strings do allocate.
    counter.Stop();
    EXPECT_EQ(counter.Count(), 0);
    CRecordingLog log;
    IO::DrainDeviceMessages(log);
}

} // namespace
