#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace Platform::OS
{

// A POSIX socket descriptor; kInvalidSocket when none.
using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;

// A wait as seconds and microseconds, as the transport's settings keep it.
struct SSocketTimeout
{
    std::int64_t seconds = 0;
    std::int64_t microseconds = 0;

    // Clamped to 0 .. INT32_MAX milliseconds, rounded up so that a wait of a
    // few microseconds still waits.
    int ToMilliseconds() const;
};

// Applied to every socket the layer creates, before bind or connect; failures
// of the options it sets are ignored.
using SocketOptionsSetter = std::function<void(SocketHandle)>;

// The default options: SO_REUSEADDR on (Linux has no exclusive-address option).
void SetDefaultSocketOptions(SocketHandle socket);

// A listening TCP socket for host and port (port 0: the system picks one).
// The name is resolved with the given getaddrinfo flags and every address is
// tried in turn: a close-on-exec socket, TCP_NODELAY when asked, the options,
// IPV6_V6ONLY off for IPv6, bind, listen with a backlog of 5. The first
// address that succeeds is used; kInvalidSocket when none does.
SocketHandle CreateServerSocket(const char* host, int port, int addressFlags, bool tcpNoDelay,
                                const SocketOptionsSetter& options);

// A connected TCP socket to host and port: every address the name resolves to
// is tried in turn with a non-blocking connect that waits at most the time-out.
// The socket is back in blocking mode when returned; kInvalidSocket on failure.
// When `cancel` is given and turns true (from another thread), the wait for a
// connect ends within kConnectCancelCheckMilliseconds and the call fails; the
// name look-up itself is not cut short.
SocketHandle ConnectClientSocket(const char* host, int port, SSocketTimeout connectTimeout, bool tcpNoDelay,
                                 const SocketOptionsSetter& options, const std::atomic<bool>* cancel = nullptr);
constexpr int kConnectCancelCheckMilliseconds = 50;

// The local port a socket is bound to; -1 on failure.
int GetBoundPort(SocketHandle socket);

// poll() on one socket for the events, retried on EINTR with the time left.
// The revents on success (> 0), 0 on time-out, -1 on error.
int PollSocket(SocketHandle socket, short events, int timeoutMilliseconds);

// accept4 with close-on-exec. kInvalidSocket on failure, with errno's value in
// *error when error is not null.
SocketHandle AcceptConnection(SocketHandle server, int* error);

// Whether a connected socket can take a write now and has seen no error or
// hang-up (a poll with a zero time-out).
bool IsSocketWritable(SocketHandle socket);

// shutdown() in both directions; harmless on an invalid or closed socket.
void ShutdownSocket(SocketHandle socket);
// close(); harmless on kInvalidSocket.
void CloseSocket(SocketHandle socket);

// A stream of bytes that reads and writes once per call. Read and Write return
// the bytes moved (at least 1) or -1 (time-out, closed, error).
class IByteStream
{
public:
    virtual std::int64_t Read(void* buffer, std::size_t size) = 0;
    virtual std::int64_t Write(const void* data, std::size_t size) = 0;
    virtual ~IByteStream() = default;
};

// A connected socket as a byte stream: a read waits up to the read time-out
// for the socket to become readable and then receives once; a write waits up
// to the write time-out for writability and then sends once (no SIGPIPE). A
// peer that closed reads as -1. Does not own the socket.
class CSocketStream : public IByteStream
{
public:
    CSocketStream(SocketHandle socket, SSocketTimeout readTimeout, SSocketTimeout writeTimeout);

    std::int64_t Read(void* buffer, std::size_t size) override;
    std::int64_t Write(const void* data, std::size_t size) override;

private:
    SocketHandle m_socket;
    int m_readMilliseconds;
    int m_writeMilliseconds;
};

} // namespace Platform::OS
