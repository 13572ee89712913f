#pragma once

#include "Orvex/Audio/IO/TCPIO/NetworkFrame.h"
#include "Platform/OS/TcpSocket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace Orvex::Audio::IO::TCPIO
{

// A TCP server that serves one connection at a time: Listen binds, then
// accepts and hands the connection's stream to HandleStream until that
// returns false; a second sender waits in the backlog meanwhile.
//
// Threads: Listen runs on the serving thread, which alone closes the sockets
// it opened; Stop may come from any other thread and only shuts them down,
// which makes the pending poll, accept or read return (closing from there
// could close a descriptor that the system has already handed out again).
class CLightTCPServer
{
public:
    using MessageHandler = std::function<bool(FrameBuffer&)>;
    using StreamHandler = std::function<bool(Platform::OS::IByteStream&)>;

    CLightTCPServer();
    virtual ~CLightTCPServer();
    CLightTCPServer(const CLightTCPServer&) = delete;
    CLightTCPServer& operator=(const CLightTCPServer&) = delete;

    // Serves connections until stopped. Port 0 takes a free port (GetBoundPort
    // tells which). False when no socket could be bound or accepting failed;
    // true when the loop ended by Stop. Call Arm first: a Stop that comes
    // before Listen then still stops it.
    bool Listen(const char* host, int port, int addressFlags);
    void Arm() { m_keepRunning.store(true); }
    // Default: reads one frame and hands it to HandleMessage; with a stream
    // handler set, its result. True keeps the connection.
    virtual bool HandleStream(Platform::OS::IByteStream& stream);
    // The message handler's result; false without one.
    virtual bool HandleMessage(FrameBuffer& frame);
    // Any thread.
    void Stop();

    bool IsListening() const { return m_listening.load(); }
    bool IsRunning() const { return m_keepRunning.load(); }
    // The port the listening socket is bound to; -1 before.
    int GetBoundPort() const { return m_boundPort.load(); }

    void SetAcceptInterval(Platform::OS::SSocketTimeout interval) { m_acceptInterval = interval; }
    void SetReadTimeout(Platform::OS::SSocketTimeout timeout) { m_readTimeout = timeout; }
    void SetWriteTimeout(Platform::OS::SSocketTimeout timeout) { m_writeTimeout = timeout; }
    void SetTcpNoDelay(bool noDelay) { m_tcpNoDelay = noDelay; }
    void SetSocketOptions(Platform::OS::SocketOptionsSetter options) { m_socketOptions = std::move(options); }
    void SetMessageHandler(MessageHandler handler) { m_messageHandler = std::move(handler); }
    void SetStreamHandler(StreamHandler handler) { m_streamHandler = std::move(handler); }
    // Called on the serving thread once the socket listens.
    void SetListeningNotifier(std::function<void()> notifier) { m_listeningNotifier = std::move(notifier); }
    // The largest frame payload taken from a peer by the default HandleStream.
    void SetMaxFramePayload(std::int32_t bytes) { m_maxFramePayload = bytes; }
    // How long one frame may take to arrive before its sender is dropped like
    // a silent one; set before Listen. Stream handlers read it for their own
    // frame reads.
    void SetFrameReadBounds(const SFrameReadBounds& bounds) { m_frameReadBounds = bounds; }
    const SFrameReadBounds& GetFrameReadBounds() const { return m_frameReadBounds; }

private:
    void ServeConnection();
    // The serving thread's close of a socket it owns.
    void CloseOwned(std::atomic<Platform::OS::SocketHandle>& socket);

    Platform::OS::SSocketTimeout m_acceptInterval{2, 0};
    Platform::OS::SSocketTimeout m_readTimeout{2, 0};
    Platform::OS::SSocketTimeout m_writeTimeout{2, 0};
    bool m_tcpNoDelay = true;
    Platform::OS::SocketOptionsSetter m_socketOptions;
    MessageHandler m_messageHandler;
    StreamHandler m_streamHandler;
    std::function<void()> m_listeningNotifier;
    std::int32_t m_maxFramePayload = kDefaultMaxFramePayload;
    SFrameReadBounds m_frameReadBounds = kDefaultFrameReadBounds;
    std::atomic<bool> m_listening{false};
    std::atomic<Platform::OS::SocketHandle> m_serverSocket{Platform::OS::kInvalidSocket};
    std::atomic<Platform::OS::SocketHandle> m_clientSocket{Platform::OS::kInvalidSocket};
    std::atomic<bool> m_keepRunning{false};
    std::atomic<int> m_boundPort{-1};
    // Held by Stop while it shuts a socket down and by the serving thread
    // while it invalidates and closes one, so Stop never reaches a reused
    // descriptor.
    std::mutex m_socketsMutex;
};

} // namespace Orvex::Audio::IO::TCPIO
