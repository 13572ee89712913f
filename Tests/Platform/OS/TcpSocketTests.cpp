/*
 * Tests the TCP functions with real sockets on the loopback address. The fixture opens a listening
 * socket on a free port; tests connect to it, wait with PollSocket, accept, and wrap the handles
 * in streams with timeouts. Handles are closed by hand, apart from the fixture's server, which
 * TearDown closes. Failures show as kInvalidSocket, -1 or false.
 */
#include "Platform/OS/TcpSocket.h"

#include <gtest/gtest.h>

#include <netdb.h>
#include <poll.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <thread>

namespace OS = Platform::OS;

namespace
{

// A listening socket on the loopback address at a port the system picks.
class TcpSocketLoopback : public ::testing::Test
{
protected:
    // Port 0 lets the system choose, so test runs don't compete for a fixed number; GetBoundPort
    // then tells which port it was. An assertion that fails here keeps the test body from running.
    void SetUp() override
    {
        m_server = OS::CreateServerSocket("127.0.0.1", 0, 0, true, &OS::SetDefaultSocketOptions);
        ASSERT_NE(OS::kInvalidSocket, m_server);
        m_port = OS::GetBoundPort(m_server);
        ASSERT_GT(m_port, 0);
    }
    void TearDown() override { OS::CloseSocket(m_server); }

    OS::SocketHandle Connect() { return OS::ConnectClientSocket("127.0.0.1", m_port, {2, 0}, true, nullptr); }

    OS::SocketHandle m_server = OS::kInvalidSocket;
    int m_port = 0;
};

TEST(TcpSocketTimeout, ConvertsToMillisecondsRoundingUp)
{
    EXPECT_EQ(2000, (OS::SSocketTimeout{2, 0}.ToMilliseconds()));
    // 10 microseconds are 0.01 ms and become 1, since rounding down to 0 would turn a short wait
    // into none. Negative times give 0, and times too long for an int stop at INT_MAX.
    EXPECT_EQ(1, (OS::SSocketTimeout{0, 10}.ToMilliseconds()));
    EXPECT_EQ(1500, (OS::SSocketTimeout{1, 500000}.ToMilliseconds()));
    EXPECT_EQ(0, (OS::SSocketTimeout{-1, 0}.ToMilliseconds()));
    EXPECT_EQ(0, (OS::SSocketTimeout{0, 0}.ToMilliseconds()));
    EXPECT_EQ(INT_MAX, (OS::SSocketTimeout{INT64_MAX, 0}.ToMilliseconds()));
}

TEST_F(TcpSocketLoopback, ConnectsAcceptsAndMovesBytesBothWays)
{
    const OS::SocketHandle client = Connect();
    ASSERT_NE(OS::kInvalidSocket, client);
    // Waits until the connection is pending, for at most two seconds, so that a lost connection
    // fails the test here instead of leaving it stuck in the accept.
    ASSERT_GT(OS::PollSocket(m_server, POLLIN, 2000), 0);
    int error = 0;
    const OS::SocketHandle accepted = OS::AcceptConnection(m_server, &error);
    ASSERT_NE(OS::kInvalidSocket, accepted) << error;
    EXPECT_TRUE(OS::IsSocketWritable(client));

    OS::CSocketStream clientStream(client, {2, 0}, {2, 0});
    OS::CSocketStream serverStream(accepted, {2, 0}, {2, 0});
    EXPECT_EQ(5, clientStream.Write("hello", 5));
    char buffer[16] = {};
    EXPECT_EQ(5, serverStream.Read(buffer, sizeof(buffer)));
    EXPECT_EQ(0, std::memcmp(buffer, "hello", 5));
    EXPECT_EQ(2, serverStream.Write("ok", 2));
    EXPECT_EQ(2, clientStream.Read(buffer, 2));

    // A read with nothing to read times out; one from a closed peer fails.
    OS::CSocketStream quick(accepted, {0, 20000}, {0, 20000});
    EXPECT_EQ(-1, quick.Read(buffer, 1));
    OS::ShutdownSocket(client);
    OS::CloseSocket(client);
    // A closed peer gives -1, the same as a timeout, and not the 0 that recv would return at the
    // end of a stream.
    EXPECT_EQ(-1, serverStream.Read(buffer, 1));
    OS::CloseSocket(accepted);
}

TEST_F(TcpSocketLoopback, ShutdownWakesAPendingPollAndAcceptThenFails)
{
    // The shutdown may come before or during the poll, and both orders must end it with an event.
    // A result of 0 would mean that the ten seconds ran out.
    std::thread stopper([this] { OS::ShutdownSocket(m_server); });
    const int events = OS::PollSocket(m_server, POLLIN, 10000);
    stopper.join();
    EXPECT_NE(0, events);
    int error = 0;
    EXPECT_EQ(OS::kInvalidSocket, OS::AcceptConnection(m_server, &error));
    EXPECT_NE(0, error);
}

TEST_F(TcpSocketLoopback, ConnectWithACancelConnectsUnlessCancelled)
{
    std::atomic<bool> cancel{false};
    OS::SocketHandle socket = OS::ConnectClientSocket("127.0.0.1", m_port, {2, 0}, true, nullptr, &cancel);
    EXPECT_NE(OS::kInvalidSocket, socket);
    OS::CloseSocket(socket);
    cancel.store(true);
    // The server is still listening, as the first connection showed, so only the flag can make
    // this attempt fail.
    EXPECT_EQ(OS::kInvalidSocket, OS::ConnectClientSocket("127.0.0.1", m_port, {2, 0}, true, nullptr, &cancel));
}

TEST(TcpSocket, ConnectingToAPortNobodyListensOnFails)
{
    // Binding and closing a socket yields a port number that was free a moment ago, so nobody
    // should be listening on it.
    OS::SocketHandle server = OS::CreateServerSocket("127.0.0.1", 0, 0, true, nullptr);
    ASSERT_NE(OS::kInvalidSocket, server);
    const int port = OS::GetBoundPort(server);
    OS::CloseSocket(server);
    EXPECT_EQ(OS::kInvalidSocket, OS::ConnectClientSocket("127.0.0.1", port, {1, 0}, true, nullptr));
}

TEST(TcpSocket, BadAddressesAndHandlesFailCleanly)
{
    // 70000 is above 65535, the highest TCP port. In the next case AI_NUMERICHOST rules out a name
    // lookup, so the text fails without asking the network.
    EXPECT_EQ(OS::kInvalidSocket, OS::CreateServerSocket("127.0.0.1", 70000, 0, true, nullptr));
    EXPECT_EQ(OS::kInvalidSocket, OS::CreateServerSocket("not-a-number", 0, AI_NUMERICHOST, true, nullptr));
    EXPECT_EQ(OS::kInvalidSocket, OS::ConnectClientSocket("127.0.0.1", -1, {1, 0}, true, nullptr));
    EXPECT_EQ(-1, OS::GetBoundPort(OS::kInvalidSocket));
    EXPECT_EQ(-1, OS::PollSocket(OS::kInvalidSocket, POLLIN, 0));
    EXPECT_FALSE(OS::IsSocketWritable(OS::kInvalidSocket));
    // These two give no result to check; the test only needs them to return when handed an invalid
    // handle.
    OS::ShutdownSocket(OS::kInvalidSocket);
    OS::CloseSocket(OS::kInvalidSocket);
}

TEST(TcpSocket, APortInUseCannotBeBoundTwice)
{
    OS::SocketHandle first = OS::CreateServerSocket("127.0.0.1", 0, 0, true, &OS::SetDefaultSocketOptions);
    ASSERT_NE(OS::kInvalidSocket, first);
    const int port = OS::GetBoundPort(first);
    // The first socket still holds the port, and the default options must not let a second server
    // share it.
    EXPECT_EQ(OS::kInvalidSocket, OS::CreateServerSocket("127.0.0.1", port, 0, true, &OS::SetDefaultSocketOptions));
    OS::CloseSocket(first);
}

} // namespace
