#pragma once

// Shared by the transport and send filter tests: real loopback sockets that
// behave badly on purpose (a listener that accepts and then stalls, a writer
// that trickles its bytes), each bounded in time and stopping by itself.
#include "Platform/OS/TcpSocket.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <poll.h>
#include <thread>
#include <vector>

namespace NetworkTests
{

// Writes `bytes` to a connected socket in pieces of `piece` bytes, one piece
// every `interval`, on a thread of its own, until everything went out, a
// write failed (the other end dropped the connection), Stop was called or
// `limit` passed. Owns the socket.
class CTricklingWriter
{
public:
    CTricklingWriter(Platform::OS::SocketHandle socket, std::vector<unsigned char> bytes, std::size_t piece,
                     std::chrono::milliseconds interval, std::chrono::seconds limit = std::chrono::seconds(30))
        : m_socket(socket), m_bytes(std::move(bytes)), m_piece(piece), m_interval(interval), m_limit(limit)
    {
        m_thread = std::thread([this] { Run(); });
    }

    ~CTricklingWriter()
    {
        Stop();
        Join();
        Platform::OS::CloseSocket(m_socket);
    }

    CTricklingWriter(const CTricklingWriter&) = delete;
    CTricklingWriter& operator=(const CTricklingWriter&) = delete;

    void Stop() { m_stop.store(true); }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    std::size_t Sent() const { return m_sent.load(); }
    // The other end closed the connection before everything went out.
    bool WasDropped() const { return m_dropped.load(); }

private:
    void Run()
    {
        const auto end = std::chrono::steady_clock::now() + m_limit;
        Platform::OS::CSocketStream stream(m_socket, {1, 0}, {1, 0});
        std::size_t done = 0;
        while (done < m_bytes.size() && !m_stop.load() && std::chrono::steady_clock::now() < end)
        {
            const std::size_t piece = std::min(m_piece, m_bytes.size() - done);
            const std::int64_t put = stream.Write(m_bytes.data() + done, piece);
            if (put <= 0 || PeerClosed())
            {
                m_dropped.store(true);
                return;
            }
            done += static_cast<std::size_t>(put);
            m_sent.store(done);
            std::this_thread::sleep_for(m_interval);
        }
    }

    // The peer's FIN (or reset) shows as a readable socket with nothing to
    // read; what the peer may have answered is read past.
    bool PeerClosed()
    {
        for (;;)
        {
            const int events = Platform::OS::PollSocket(m_socket, POLLIN, 0);
            if (events < 0)
                return true;
            if (events == 0)
                return false;
            if ((events & (POLLERR | POLLHUP)) != 0)
                return true;
            unsigned char scratch[256];
            Platform::OS::CSocketStream reader(m_socket, {0, 1000}, {0, 1000});
            if (reader.Read(scratch, sizeof(scratch)) <= 0)
                return true;
        }
    }

    Platform::OS::SocketHandle m_socket;
    std::vector<unsigned char> m_bytes;
    std::size_t m_piece;
    std::chrono::milliseconds m_interval;
    std::chrono::seconds m_limit;
    std::atomic<bool> m_stop{false};
    std::atomic<std::size_t> m_sent{0};
    std::atomic<bool> m_dropped{false};
    std::thread m_thread;
};

inline Platform::OS::SocketHandle ConnectLoopback(int port)
{
    return Platform::OS::ConnectClientSocket("127.0.0.1", port, {5, 0}, true, nullptr);
}

// A listening loopback socket on a free port whose owner accepts by hand.
class CLoopbackListener
{
public:
    CLoopbackListener()
        : m_socket(Platform::OS::CreateServerSocket("127.0.0.1", 0, 0, true, &Platform::OS::SetDefaultSocketOptions))
    {
    }
    ~CLoopbackListener()
    {
        for (Platform::OS::SocketHandle queued : m_queued)
            Platform::OS::CloseSocket(queued);
        Platform::OS::CloseSocket(m_socket);
    }
    CLoopbackListener(const CLoopbackListener&) = delete;
    CLoopbackListener& operator=(const CLoopbackListener&) = delete;

    int GetPort() const { return Platform::OS::GetBoundPort(m_socket); }

    // The next connection, waiting at most `limit`; kInvalidSocket without one.
    Platform::OS::SocketHandle Accept(std::chrono::milliseconds limit)
    {
        if (Platform::OS::PollSocket(m_socket, POLLIN, static_cast<int>(limit.count())) <= 0)
            return Platform::OS::kInvalidSocket;
        return Platform::OS::AcceptConnection(m_socket, nullptr);
    }

    // Connects to the listener, never accepted, until its queue is full: the
    // system then drops further connection requests unanswered, as an
    // unreachable host would. The connections stay open while it lives.
    void FillQueue()
    {
        for (int i = 0; i < 64; ++i)
        {
            const Platform::OS::SocketHandle socket =
                Platform::OS::ConnectClientSocket("127.0.0.1", GetPort(), {0, 300000}, true, nullptr);
            if (socket == Platform::OS::kInvalidSocket)
                return;
            m_queued.push_back(socket);
        }
    }

private:
    Platform::OS::SocketHandle m_socket;
    std::vector<Platform::OS::SocketHandle> m_queued;
};

} // namespace NetworkTests
