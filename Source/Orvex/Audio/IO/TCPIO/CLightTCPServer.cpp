/*
 * Runs a poll and accept loop that serves one client to its end before taking the next. Listen
 * publishes its sockets under m_socketsMutex, ServeConnection feeds the client's stream to
 * HandleStream until that returns false, and CloseOwned retires the handle. Stop clears
 * m_keepRunning and shuts both sockets down, which wakes the loop; the loop then does the closing.
 * Arm has to come before Listen, or the loop ends before its first poll.
 */
#include "Orvex/Audio/IO/TCPIO/CLightTCPServer.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <thread>

namespace Orvex::Audio::IO::TCPIO
{

namespace OS = Platform::OS;

CLightTCPServer::CLightTCPServer() : m_socketOptions(&OS::SetDefaultSocketOptions) {}

CLightTCPServer::~CLightTCPServer()
{
    // This does not wait for Listen to return: the serving thread must have left it before the
    // object goes away.
    Stop();
}

bool CLightTCPServer::HandleStream(OS::IByteStream& stream)
{
    if (m_streamHandler)
        return m_streamHandler(stream);
    FrameBuffer frame;
    // A negative result ends the connection; a result of 0 still goes on to HandleMessage.
    if (ReadFrame(stream, frame, m_maxFramePayload, m_frameReadBounds) < 0)
        return false;
    return HandleMessage(frame);
}

bool CLightTCPServer::HandleMessage(FrameBuffer& frame)
{
    return m_messageHandler ? m_messageHandler(frame) : false;
}

void CLightTCPServer::CloseOwned(std::atomic<OS::SocketHandle>& socket)
{
    const std::lock_guard<std::mutex> guard(m_socketsMutex);
    const OS::SocketHandle handle = socket.exchange(OS::kInvalidSocket);
    OS::ShutdownSocket(handle);
    OS::CloseSocket(handle);
}

void CLightTCPServer::Stop()
{
    m_keepRunning.store(false);
    const std::lock_guard<std::mutex> guard(m_socketsMutex);
    OS::ShutdownSocket(m_serverSocket.load());
    OS::ShutdownSocket(m_clientSocket.load());
}

bool CLightTCPServer::Listen(const char* host, int port, int addressFlags)
{
    const OS::SocketHandle socket = OS::CreateServerSocket(host, port, addressFlags, m_tcpNoDelay, m_socketOptions);
    if (socket == OS::kInvalidSocket)
        return false;
    {
        const std::lock_guard<std::mutex> guard(m_socketsMutex);
        m_serverSocket.store(socket);
        // A Stop that ran before the socket existed found nothing to shut.
        if (!m_keepRunning.load())
            OS::ShutdownSocket(socket);
    }
    m_boundPort.store(OS::GetBoundPort(socket));
    if (m_boundPort.load() < 0)
    {
        CloseOwned(m_serverSocket);
        return false;
    }
    m_listening.store(true);
    if (m_listeningNotifier)
        m_listeningNotifier();
    bool result = true;
    while (m_serverSocket.load() != OS::kInvalidSocket && m_keepRunning.load())
    {
        // A time-out (0) leads back to the loop condition, so a stop is noticed within one accept
        // interval even without a wake-up.
        const int ready = OS::PollSocket(socket, POLLIN, m_acceptInterval.ToMilliseconds());
        if (ready == 0)
            continue;
        int error = 0;
        const OS::SocketHandle client = ready > 0 ? OS::AcceptConnection(socket, &error) : OS::kInvalidSocket;
        if (client == OS::kInvalidSocket)
        {
            // Out of descriptors: the connection stays in the backlog and the next poll would
            // report it at once, so the short sleep keeps the retries from spinning.
            if (error == EMFILE && m_keepRunning.load())
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            // A failed poll or accept counts as a normal end if Stop caused it, and as an error
            // otherwise.
            result = !m_keepRunning.load();
            break;
        }
        {
            const std::lock_guard<std::mutex> guard(m_socketsMutex);
            m_clientSocket.store(client);
            if (!m_keepRunning.load())
                OS::ShutdownSocket(client);
        }
        ServeConnection();
        CloseOwned(m_clientSocket);
    }
    CloseOwned(m_serverSocket);
    m_listening.store(false);
    return result;
}

void CLightTCPServer::ServeConnection()
{
    const OS::SocketHandle client = m_clientSocket.load();
    const int readMilliseconds = m_readTimeout.ToMilliseconds();
    while (m_keepRunning.load())
    {
        // A time-out (0) is not the end here: the handler still runs, and its result decides
        // whether the connection stays.
        if (OS::PollSocket(client, POLLIN, readMilliseconds) < 0)
            return;
        OS::CSocketStream stream(client, m_readTimeout, m_writeTimeout);
        if (!HandleStream(stream))
            return;
    }
}

} // namespace Orvex::Audio::IO::TCPIO
