#include "Orvex/Audio/IO/TCPIO/CLightTCPServer.h"

#include "Orvex/Audio/IO/TCPIO/HostilePeerSupport.h"
#include "Orvex/Audio/IO/TCPIO/NetworkTestSupport.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace TCPIO = Orvex::Audio::IO::TCPIO;
using NetworkTests::CTricklingWriter;
using TCPIO::CLightTCPServer;
using TCPIO::FrameBuffer;

namespace
{

constexpr auto kServerTestWait = std::chrono::seconds(20);

// A light server on a free loopback port that records the payload size of
// every frame it is handed.
class CFrameCountingServer
{
public:
    explicit CFrameCountingServer(const TCPIO::SFrameReadBounds& bounds)
    {
        m_server.SetReadTimeout({1, 0});
        m_server.SetFrameReadBounds(bounds);
        m_server.SetMessageHandler([this](FrameBuffer& frame) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sizes.push_back(frame.GetCount());
            m_changed.notify_all();
            return true;
        });
        m_server.SetListeningNotifier([this] {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_changed.notify_all();
        });
        m_server.Arm();
        m_thread = std::thread([this] { m_server.Listen("127.0.0.1", 0, 0); });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, kServerTestWait, [this] { return m_server.IsListening(); });
    }

    ~CFrameCountingServer()
    {
        m_server.Stop();
        m_thread.join();
    }

    int GetPort() const { return m_server.GetBoundPort(); }

    bool WaitForFrames(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kServerTestWait, [&] { return m_sizes.size() >= count; });
    }

    std::vector<std::int32_t> Sizes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sizes;
    }

private:
    CLightTCPServer m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::int32_t> m_sizes;
};

struct SPaceCase
{
    const char* name;
    std::size_t payload;
    // The first piece goes out at once, the rest one `piece` per interval.
    std::size_t firstPiece;
    std::size_t piece;
    std::chrono::milliseconds interval;
    bool delivered;
};

void PrintTo(const SPaceCase& param, std::ostream* out)
{
    *out << param.name;
}

class LightServerFramePace : public ::testing::TestWithParam<SPaceCase>
{
};

// Bounds far below the defaults keep the cases short: 300 ms to get the
// header in, then at least 256 KiB/s.
TEST_P(LightServerFramePace, SlowPeersAreDroppedAndSteadyOnesServed)
{
    HalvaneTests::CWatchdog watchdog;
    const SPaceCase& param = GetParam();
    CFrameCountingServer server({300, 256 * 1024});
    Platform::OS::SocketHandle socket = NetworkTests::ConnectLoopback(server.GetPort());
    ASSERT_NE(Platform::OS::kInvalidSocket, socket);
    std::vector<unsigned char> bytes = NetworkTests::ToFrameBytes(NetworkTests::MakeFramePayload(param.payload));
    // The first piece alone, then the writer paces the rest.
    Platform::OS::CSocketStream stream(socket, {5, 0}, {5, 0});
    ASSERT_EQ(static_cast<std::int64_t>(param.firstPiece), stream.Write(bytes.data(), param.firstPiece));
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(param.firstPiece));
    const std::size_t rest = bytes.size();
    CTricklingWriter writer(socket, std::move(bytes), param.piece, param.interval);
    writer.Join();
    if (param.delivered)
    {
        EXPECT_FALSE(writer.WasDropped());
        ASSERT_TRUE(server.WaitForFrames(1));
        EXPECT_EQ(std::vector<std::int32_t>{static_cast<std::int32_t>(param.payload)}, server.Sizes());
    }
    else
    {
        EXPECT_TRUE(writer.WasDropped());
        EXPECT_LT(writer.Sent(), rest);
        EXPECT_TRUE(server.Sizes().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Peers, LightServerFramePace,
    ::testing::Values(SPaceCase{"TrickledHeader", 64, 1, 1, std::chrono::milliseconds(100), false},
                      // A whole header announcing a megabyte, then a trickle.
                      SPaceCase{"TrickledPayload", 1 << 20, 12, 64, std::chrono::milliseconds(100), false},
                      // About 640 KiB/s for 1.6 s: far longer than the grace, but steady.
                      SPaceCase{"SteadyBigFrame", 1 << 20, 12, 64 * 1024, std::chrono::milliseconds(100), true}),
    [](const ::testing::TestParamInfo<SPaceCase>& info) { return info.param.name; });

} // namespace
