#pragma once

#include "Orvex/Audio/IO/TCPIO/NetworkFrame.h"
#include "Orvex/Core/CCharString.h"
#include "Platform/OS/TcpSocket.h"

#include <cstdint>

namespace Orvex::Audio::IO::TCPIO
{

// The sender's end of a connection: connects on demand and moves one frame
// per call. Used by one thread only.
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

    bool IsOpen() const { return m_socket != Platform::OS::kInvalidSocket; }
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
    Platform::OS::SocketHandle m_socket = Platform::OS::kInvalidSocket;
};

} // namespace Orvex::Audio::IO::TCPIO
