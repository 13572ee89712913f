// The engine against a real JACK server of its own (the dummy driver, at the
// engine's default rate), in a process of its own: with its defaults it picks
// the JACK driver type and runs a session on it. The server is stopped by its
// pid.
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"
#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/IO/IAudioSession.h"
#include "Orvex/Audio/IO/IAudioSubSystem.h"
#include "Orvex/Audio/IO/IAudioSystem.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{

constexpr auto kGenerousWait = std::chrono::seconds(20);

// The probe's failed connections while the server starts are expected.
void QuietJack(const char*) {}

class EngineJackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int serial = 0;
        m_serverName = "halvane_engine_test_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
        ASSERT_EQ(setenv("JACK_DEFAULT_SERVER", m_serverName.c_str(), 1), 0);
        ASSERT_EQ(setenv("JACK_NO_START_SERVER", "1", 1), 0);
        StartServer();
    }

    void TearDown() override
    {
        // PortAudio's JACK client goes before its server.
        EXPECT_TRUE(Orvex::Audio::IO::AudioSystemInstance().Terminate());
        StopServer();
    }

    void StartServer()
    {
        const char* arguments[] = {"jackd", "-r", "-d", "dummy", "-r", "44100", "-p", "256", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server's chatter (and its xrun reports) would drown the test output.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned =
            posix_spawnp(&m_server, "jackd", &actions, nullptr, const_cast<char* const*>(arguments), environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0) << "jackd could not be started: " << std::strerror(spawned);

        // Ready once a client can connect; a server that exits fails at once.
        const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
        while (std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            if (waitpid(m_server, &status, WNOHANG) == m_server)
            {
                m_server = 0;
                FAIL() << "jackd exited while starting (status " << status << ")";
            }
            jack_set_error_function(&QuietJack);
            jack_set_info_function(&QuietJack);
            jack_status_t openStatus{};
            m_probe = jack_client_open("halvane_probe", JackNoStartServer, &openStatus);
            if (m_probe != nullptr)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        FAIL() << "jackd did not accept clients within the wait";
    }

    void StopServer()
    {
        if (m_probe != nullptr)
            jack_client_close(m_probe);
        m_probe = nullptr;
        if (m_server <= 0)
            return;
        kill(m_server, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
        int status = 0;
        while (waitpid(m_server, &status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                kill(m_server, SIGKILL);
                waitpid(m_server, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_server = 0;
    }

    std::string m_serverName;
    pid_t m_server = 0;
    jack_client_t* m_probe = nullptr;
};

TEST_F(EngineJackTest, DefaultsOpenTheJackDriverTypeAndRun)
{
    OrvexExt::StandAlonePlugin::CAudioMIDIEngine engine;
    EXPECT_EQ(engine.GetSubSystemIndex(), -1);
    EXPECT_STREQ(engine.GetSubSystemName(), "JACK");

    engine.Open();
    engine.Start();
    ASSERT_NE(engine.GetSession(), nullptr);
    const Orvex::Audio::IO::IAudioSubSystem* subSystem = engine.GetSubSystem();
    ASSERT_NE(subSystem, nullptr);
    EXPECT_NE(std::strstr(subSystem->GetName(), "JACK"), nullptr) << subSystem->GetName();
    // The default names matched no device: the driver type's default devices
    // were taken and their names stored.
    EXPECT_STRNE(engine.GetInputDeviceName(), "Input");
    EXPECT_TRUE(engine.IsAudioRunning());
    EXPECT_TRUE(engine.GetEngineControl().IsRunning());
    EXPECT_GT(engine.GetIOLatencyMs(), 0.0);

    engine.Close();
    EXPECT_FALSE(engine.IsAudioRunning());
}

} // namespace
