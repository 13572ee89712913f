#pragma once

// A JACK server of a test's own: jackd with its dummy driver (no realtime
// scheduling, no sound card), under a server name of its own so parallel test
// processes never meet, stopped by its pid. Ready once a probe client can
// connect; a server that exits while starting fails at once.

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

namespace HalvaneTests
{

class CJackDummyServer
{
public:
    CJackDummyServer() = default;
    CJackDummyServer(const CJackDummyServer&) = delete;
    CJackDummyServer& operator=(const CJackDummyServer&) = delete;
    ~CJackDummyServer() { Stop(); }

    // Starts a server named `namePrefix` + pid + serial at `sampleRate` (256
    // frames a period) and makes it the default server of this process.
    ::testing::AssertionResult Start(const std::string& namePrefix, int sampleRate)
    {
        static int serial = 0;
        m_name = namePrefix + std::to_string(getpid()) + "_" + std::to_string(++serial);
        if (setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1) != 0 || setenv("JACK_NO_START_SERVER", "1", 1) != 0)
            return ::testing::AssertionFailure() << "the JACK environment could not be set";

        const std::string rate = std::to_string(sampleRate);
        const char* arguments[] = {"jackd", "-r", "-d", "dummy", "-r", rate.c_str(), "-p", "256", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server's chatter (and its xrun reports) would drown the test output.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned =
            posix_spawnp(&m_server, "jackd", &actions, nullptr, const_cast<char* const*>(arguments), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
        {
            m_server = 0;
            return ::testing::AssertionFailure() << "jackd could not be started: " << std::strerror(spawned);
        }

        const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
        while (std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            if (waitpid(m_server, &status, WNOHANG) == m_server)
            {
                m_server = 0;
                return ::testing::AssertionFailure() << "jackd exited while starting (status " << status << ")";
            }
            // The probe's failed connections while the server starts are expected.
            jack_set_error_function(&Quiet);
            jack_set_info_function(&Quiet);
            jack_status_t openStatus{};
            m_probe = jack_client_open("halvane_probe", JackNoStartServer, &openStatus);
            if (m_probe != nullptr)
                return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ::testing::AssertionFailure() << "jackd did not accept clients within the wait";
    }

    // Closes the probe, then ends the server (SIGTERM, SIGKILL after the wait).
    void Stop()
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

    // A client of the server for looking at its ports and connections.
    jack_client_t* Probe() const { return m_probe; }
    const std::string& Name() const { return m_name; }

private:
    static constexpr auto kGenerousWait = std::chrono::seconds(20);
    static void Quiet(const char*) {}

    std::string m_name;
    pid_t m_server = 0;
    jack_client_t* m_probe = nullptr;
};

} // namespace HalvaneTests
