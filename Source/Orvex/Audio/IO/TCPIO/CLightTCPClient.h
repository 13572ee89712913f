#pragma once

#include "Orvex/Audio/IO/TCPIO/NetworkFrame.h"
#include "Orvex/Core/CCharString.h"
#include "Platform/OS/TcpSocket.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Orvex::Audio::IO::TCPIO
{

// The sender's end of a connection: connects on demand and moves one frame
// per call. Used by one thread, except Abort, which any other thread may call
// to end that thread's pending read or write at once.
class CLightTCPClient
{
public:
    CLightTCPClient(const char* host, std::int32_t port);
    ~CLightTCPClient();
    CLightTCPClient(const CLightTCPClient&) = delete;
    CLightTCPClient& operator=(const CLightTCPClient&) = delete;

    // An open socket that is no longer writable is closed; without a socket,
    // connects (every resolved address, each within the connect time-out).
    // Whether a socket is open afterwards.
    bool EnsureConnected();
    // True when a frame (header and payload) went out.
    bool SendFrame(const FrameBuffer& frame);
    // True when a frame with a payload of at least one byte came in.
    bool ReceiveFrame(FrameBuffer& frame);
    void Close();
    // Any thread: shuts the socket down (a pending poll, read or write
    // returns), cuts a connect in progress short and keeps the client from
    // connecting again. Never blocks beyond a short lock; closing stays with
    // the owning thread, so this never reaches a descriptor the system has
    // handed out again.
    void Abort();

    bool IsOpen() const { return m_socket.load() != Platform::OS::kInvalidSocket; }
    const Core::CCharString& GetHost() const { return m_host; }
    std::int32_t GetPort() const { return m_port; }
    void SetTimeouts(Platform::OS::SSocketTimeout connect, Platform::OS::SSocketTimeout read,
                     Platform::OS::SSocketTimeout write);

private:
    Core::CCharString m_host;
    std::int32_t m_port;
    Platform::OS::SSocketTimeout m_connectTimeout{2, 0};
    Platform::OS::SSocketTimeout m_readTimeout{2, 0};
    Platform::OS::SSocketTimeout m_writeTimeout{2, 0};
    bool m_tcpNoDelay = true;
    Platform::OS::SocketOptionsSetter m_socketOptions;
    std::atomic<Platform::OS::SocketHandle> m_socket{Platform::OS::kInvalidSocket};
    std::atomic<bool> m_aborted{false};
    // Held by Abort while it shuts the socket down and by the owner while it
    // publishes or closes one.
    std::mutex m_socketMutex;
};

} // namespace Orvex::Audio::IO::TCPIO
