/*
 * Creates TCP listeners and client connections, accepts peers, and moves bytes through
 * CSocketStream with a time-out on the wait before a transfer. Server and client set-up both
 * resolve the host to a list of addresses and try them in order until one works, closing the
 * sockets that fail. PollSocket is the shared wait beneath connecting, the writability check and
 * the stream's reads and writes. A handle returned by the create, connect and accept functions is
 * the caller's to close.
 */
#include "Platform/OS/TcpSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace Platform::OS
{

namespace
{

using TcpClock = std::chrono::steady_clock;

// getaddrinfo results, freed on every path.
class CResolvedAddresses
{
public:
    // A port out of range or a failed lookup leaves the list empty, so the callers' loops run zero
    // times and end in kInvalidSocket. A null or empty host resolves to the wildcard address
    // through AI_PASSIVE.
    CResolvedAddresses(const char* host, int port, int flags)
    {
        if (port < 0 || port > 65535)
            return;
        // The longest port, "65535", takes 6 bytes with its terminator.
        char service[8];
        std::snprintf(service, sizeof(service), "%d", port);
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = flags;
        const char* node = host != nullptr && host[0] != '\0' ? host : nullptr;
        if (node == nullptr)
            hints.ai_flags |= AI_PASSIVE;
        if (getaddrinfo(node, service, &hints, &m_list) != 0)
            m_list = nullptr;
    }
    ~CResolvedAddresses()
    {
        if (m_list != nullptr)
            freeaddrinfo(m_list);
    }
    CResolvedAddresses(const CResolvedAddresses&) = delete;
    CResolvedAddresses& operator=(const CResolvedAddresses&) = delete;

    const addrinfo* First() const { return m_list; }

private:
    addrinfo* m_list = nullptr;
};

void SetTcpNoDelay(SocketHandle socket)
{
    const int on = 1;
    (void)setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

// The options callback runs before bind or connect, in time for options that must be set by then,
// and after TCP_NODELAY, so it can override that setting.
SocketHandle OpenSocketFor(const addrinfo& address, bool tcpNoDelay, const SocketOptionsSetter& options)
{
    const SocketHandle socket = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol);
    if (socket < 0)
        return kInvalidSocket;
    if (tcpNoDelay)
        SetTcpNoDelay(socket);
    if (options)
        options(socket);
    return socket;
}

// Changes O_NONBLOCK alone and writes the other status flags back as they were.
bool SetBlocking(SocketHandle socket, bool blocking)
{
    const int flags = fcntl(socket, F_GETFL, 0);
    if (flags < 0)
        return false;
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(socket, F_SETFL, wanted) == 0;
}

bool IsCancelled(const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load();
}

// Waits for a connect in progress to finish, in slices short enough to see a
// cancel soon; the poll's result (0 on time-out or cancel).
int WaitForConnect(SocketHandle socket, int timeoutMilliseconds, const std::atomic<bool>* cancel)
{
    if (cancel == nullptr)
        return PollSocket(socket, POLLOUT, timeoutMilliseconds);
    const TcpClock::time_point deadline = TcpClock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;)
    {
        if (IsCancelled(cancel))
            return 0;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TcpClock::now()).count();
        // Never negative, which poll would take as an endless wait. Once the deadline has passed
        // the slice is 0, giving one last look at the socket before the loop returns.
        const int slice = static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(left, 0),
                                                                  kConnectCancelCheckMilliseconds));
        const int result = PollSocket(socket, POLLOUT, slice);
        if (result != 0 || left <= 0)
            return result;
    }
}

// A non-blocking connect that waits at most the time-out for completion.
bool ConnectWithin(SocketHandle socket, const addrinfo& address, int timeoutMilliseconds,
                   const std::atomic<bool>* cancel)
{
    if (!SetBlocking(socket, false))
        return false;
    if (connect(socket, address.ai_addr, address.ai_addrlen) != 0)
    {
        if (errno != EINPROGRESS)
            return false;
        if (WaitForConnect(socket, timeoutMilliseconds, cancel) <= 0)
            return false;
        // Writability says just that the attempt has ended; SO_ERROR tells whether it connected or
        // was, for example, refused.
        int error = 0;
        socklen_t length = sizeof(error);
        if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return false;
    }
    // Callers get the socket in blocking mode again. The failing paths above skip this because
    // ConnectClientSocket closes the socket.
    return SetBlocking(socket, true);
}

} // namespace

// Rounds up, so that a tiny positive time does not become 0, a poll without waiting: 0 s and 1 µs
// give 1 ms, 1 s and 1500 µs give 1000 + 2499 / 1000 = 1002 ms. Zero and negative times give 0.
int SSocketTimeout::ToMilliseconds() const
{
    const std::int64_t limit = INT_MAX;
    if (seconds < 0 || (seconds == 0 && microseconds <= 0))
        return 0;
    // Tested before the multiplication below, which keeps the product in range: from 2147483 s on,
    // the result is INT_MAX.
    if (seconds >= limit / 1000)
        return INT_MAX;
    const std::int64_t micro = microseconds < 0 ? 0 : (microseconds > 999999 ? 999999 : microseconds);
    const std::int64_t total = seconds * 1000 + (micro + 999) / 1000;
    return static_cast<int>(total > limit ? limit : total);
}

// SO_REUSEADDR counts at bind, so this has to run before it; a restarted server can then take its
// port while old connections linger in TIME_WAIT.
void SetDefaultSocketOptions(SocketHandle socket)
{
    const int on = 1;
    (void)setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
}

SocketHandle CreateServerSocket(const char* host, int port, int addressFlags, bool tcpNoDelay,
                                const SocketOptionsSetter& options)
{
    const CResolvedAddresses addresses(host, port, addressFlags);
    for (const addrinfo* address = addresses.First(); address != nullptr; address = address->ai_next)
    {
        const SocketHandle socket = OpenSocketFor(*address, tcpNoDelay, options);
        if (socket == kInvalidSocket)
            continue;
        if (address->ai_family == AF_INET6)
        {
            // Lets an IPv6 listener take IPv4 connections as well; it must be set before bind.
            const int off = 0;
            (void)setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
        }
        if (bind(socket, address->ai_addr, address->ai_addrlen) == 0 && listen(socket, 5) == 0)
            return socket;
        close(socket);
    }
    return kInvalidSocket;
}

// The time-out starts afresh for each address: three unresponsive addresses at 5 s can take 15 s.
// A cancel is seen between addresses and during the wait for a connect.
SocketHandle ConnectClientSocket(const char* host, int port, SSocketTimeout connectTimeout, bool tcpNoDelay,
                                 const SocketOptionsSetter& options, const std::atomic<bool>* cancel)
{
    const CResolvedAddresses addresses(host, port, 0);
    for (const addrinfo* address = addresses.First(); address != nullptr && !IsCancelled(cancel);
         address = address->ai_next)
    {
        const SocketHandle socket = OpenSocketFor(*address, tcpNoDelay, options);
        if (socket == kInvalidSocket)
            continue;
        if (ConnectWithin(socket, *address, connectTimeout.ToMilliseconds(), cancel))
            return socket;
        close(socket);
    }
    return kInvalidSocket;
}

// Gives the port in host byte order; after a bind to port 0 this is how to learn which one the
// system chose.
int GetBoundPort(SocketHandle socket)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (socket == kInvalidSocket || getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return -1;
}

// Returns the event bits when something happened, 0 on time-out and -1 on failure. The bits can
// include POLLERR, POLLHUP or POLLNVAL although nobody asked for them, so a positive result alone
// does not mean the wanted event came.
int PollSocket(SocketHandle socket, short events, int timeoutMilliseconds)
{
    if (socket == kInvalidSocket)
        return -1;
    const TcpClock::time_point deadline = TcpClock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    int wait = timeoutMilliseconds;
    for (;;)
    {
        pollfd entry{socket, events, 0};
        const int result = poll(&entry, 1, wait);
        if (result > 0)
            return entry.revents != 0 ? entry.revents : 1;
        if (result == 0)
            return 0;
        if (errno != EINTR)
            return -1;
        // After a signal the wait resumes with the time left: 1000 ms interrupted after 300 goes
        // on for about 700, so repeated signals cannot stretch it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TcpClock::now()).count();
        wait = left > 0 ? static_cast<int>(left) : 0;
    }
}

// The error is written on failure alone, and an interrupted accept is reported as EINTR rather
// than retried.
SocketHandle AcceptConnection(SocketHandle server, int* error)
{
    const SocketHandle socket = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0)
    {
        if (error != nullptr)
            *error = errno;
        return kInvalidSocket;
    }
    return socket;
}

bool IsSocketWritable(SocketHandle socket)
{
    const int events = PollSocket(socket, POLLOUT, 0);
    return events > 0 && (events & POLLOUT) != 0 && (events & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

// Ends traffic both ways but leaves the descriptor open, so its number cannot be reused while
// another thread still holds it; CloseSocket is still needed.
void ShutdownSocket(SocketHandle socket)
{
    if (socket != kInvalidSocket)
        (void)shutdown(socket, SHUT_RDWR);
}

void CloseSocket(SocketHandle socket)
{
    if (socket != kInvalidSocket)
        (void)close(socket);
}

CSocketStream::CSocketStream(SocketHandle socket, SSocketTimeout readTimeout, SSocketTimeout writeTimeout)
    : m_socket(socket), m_readMilliseconds(readTimeout.ToMilliseconds()),
      m_writeMilliseconds(writeTimeout.ToMilliseconds())
{
}

// May deliver fewer bytes than asked. 0 comes back just for a zero size; time-out, error and the
// peer's orderly close all give -1.
std::int64_t CSocketStream::Read(void* buffer, std::size_t size)
{
    if (size == 0)
        return 0;
    // Any event goes on to recv, even a hang-up without POLLIN: recv then reports the state
    // itself.
    const int events = PollSocket(m_socket, POLLIN, m_readMilliseconds);
    if (events <= 0)
        return -1;
    ssize_t received = 0;
    do
        received = recv(m_socket, buffer, size, 0);
    while (received < 0 && errno == EINTR);
    return received > 0 ? static_cast<std::int64_t>(received) : -1;
}

// May send less than the whole block, so the caller continues from the returned count.
std::int64_t CSocketStream::Write(const void* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int events = PollSocket(m_socket, POLLOUT, m_writeMilliseconds);
    if (events <= 0 || (events & POLLOUT) == 0)
        return -1;
    // MSG_NOSIGNAL makes a send to a closed connection fail with EPIPE instead of raising SIGPIPE,
    // which by default ends the process.
    ssize_t sent = 0;
    do
        sent = send(m_socket, data, size, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent > 0 ? static_cast<std::int64_t>(sent) : -1;
}

} // namespace Platform::OS
