#include "Orvex/Audio/IO/TCPIO/CLightTCPClient.h"

namespace Orvex::Audio::IO::TCPIO
{

namespace OS = Platform::OS;

CLightTCPClient::CLightTCPClient(const char* host, std::int32_t port)
    : m_host(host != nullptr ? host : ""), m_port(port), m_socketOptions(&OS::SetDefaultSocketOptions)
{
}

CLightTCPClient::~CLightTCPClient()
{
    Close();
}

void CLightTCPClient::SetTimeouts(OS::SSocketTimeout connect, OS::SSocketTimeout read, OS::SSocketTimeout write)
{
    m_connectTimeout = connect;
    m_readTimeout = read;
    m_writeTimeout = write;
}

bool CLightTCPClient::EnsureConnected()
{
    if (m_socket != OS::kInvalidSocket && !OS::IsSocketWritable(m_socket))
        Close();
    if (m_socket == OS::kInvalidSocket)
        m_socket = OS::ConnectClientSocket(m_host.GetString(), m_port, m_connectTimeout, m_tcpNoDelay, m_socketOptions);
    return m_socket != OS::kInvalidSocket;
}

bool CLightTCPClient::SendFrame(const FrameBuffer& frame)
{
    if (!EnsureConnected())
        return false;
    OS::CSocketStream stream(m_socket, m_readTimeout, m_writeTimeout);
    return WriteFrame(stream, frame) > 0;
}

bool CLightTCPClient::ReceiveFrame(FrameBuffer& frame)
{
    if (!EnsureConnected())
        return false;
    OS::CSocketStream stream(m_socket, m_readTimeout, m_writeTimeout);
    return ReadFrame(stream, frame) > 0;
}

void CLightTCPClient::Close()
{
    OS::ShutdownSocket(m_socket);
    OS::CloseSocket(m_socket);
    m_socket = OS::kInvalidSocket;
}

} // namespace Orvex::Audio::IO::TCPIO
