/*
 * Moves single frames over one socket that is opened when first needed. SendFrame and ReceiveFrame
 * both go through EnsureConnected, then wrap the handle in a stream that lives for that one call.
 * Abort sets m_aborted, which nothing here clears, so calls that start later fail; m_socketMutex
 * keeps its shutdown apart from the publishing and closing of the handle.
 */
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
    if (m_aborted.load())
        return false;
    if (m_socket.load() != OS::kInvalidSocket && !OS::IsSocketWritable(m_socket.load()))
        Close();
    if (m_socket.load() == OS::kInvalidSocket)
    {
        // Connecting runs outside the lock, so Abort can get in meanwhile; the connect is given
        // m_aborted to watch.
        const OS::SocketHandle socket =
            OS::ConnectClientSocket(m_host.GetString(), m_port, m_connectTimeout, m_tcpNoDelay,
                                    m_socketOptions, &m_aborted);
        const std::lock_guard<std::mutex> guard(m_socketMutex);
        m_socket.store(socket);
        // An Abort during the connect found no socket to shut down.
        if (m_aborted.load())
            OS::ShutdownSocket(socket);
    }
    return m_socket.load() != OS::kInvalidSocket && !m_aborted.load();
}

bool CLightTCPClient::SendFrame(const FrameBuffer& frame)
{
    if (!EnsureConnected())
        return false;
    OS::CSocketStream stream(m_socket.load(), m_readTimeout, m_writeTimeout);
    return WriteFrame(stream, frame) > 0;
}

bool CLightTCPClient::ReceiveFrame(FrameBuffer& frame)
{
    if (!EnsureConnected())
        return false;
    OS::CSocketStream stream(m_socket.load(), m_readTimeout, m_writeTimeout);
    return ReadFrame(stream, frame) > 0;
}

void CLightTCPClient::Close()
{
    const std::lock_guard<std::mutex> guard(m_socketMutex);
    // Swapping in kInvalidSocket under the lock means a later Abort cannot hit the closed
    // descriptor.
    const OS::SocketHandle socket = m_socket.exchange(OS::kInvalidSocket);
    OS::ShutdownSocket(socket);
    OS::CloseSocket(socket);
}

void CLightTCPClient::Abort()
{
    // Set before locking: a connect that ends afterwards sees the flag when it publishes its
    // socket, while a socket already published is shut down here.
    m_aborted.store(true);
    const std::lock_guard<std::mutex> guard(m_socketMutex);
    OS::ShutdownSocket(m_socket.load());
}

} // namespace Orvex::Audio::IO::TCPIO
