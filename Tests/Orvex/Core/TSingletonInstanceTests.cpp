/*
 * Checks a member that gives all owners of one class a common instance, created on the first
 * request and deleted when the last owner that asked for it goes. The service records its
 * creations, the number alive and the highest number alive at once in global counters. Tests reset
 * these first and use owner tags of their own, so the shared state of one test does not reach
 * another. The last two tests make owners, or requests on one owner, compete on several threads.
 */
#include "Orvex/Core/TSingletonInstance.h"

#include "Orvex/System/CCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{

using Orvex::Core::TSingletonInstance;
using Orvex::System::CCriticalSection;

std::atomic<int> g_alive{0};
std::atomic<int> g_created{0};
std::atomic<int> g_maxAlive{0};

class CSharedService
{
public:
    CSharedService()
    {
        ++g_created;
        const int alive = ++g_alive;
        int seen = g_maxAlive.load();
        // Raises the maximum without a lock. A failed exchange loads the current maximum into
        // seen, so the loop ends once this value is stored or another thread has stored one at
        // least as high.
        while (alive > seen && !g_maxAlive.compare_exchange_weak(seen, alive))
        {
        }
    }
    virtual ~CSharedService() { --g_alive; }
};

// Each owner class has its own shared instance.
template <int Tag>
class COwner
{
public:
    CSharedService* Service() { return m_service.Get(); }

private:
    TSingletonInstance<CSharedService, COwner<Tag>, CCriticalSection> m_service;
};

// Call this only while no service is alive; a service destroyed afterwards would take g_alive
// below zero.
void ResetCounters()
{
    g_alive = 0;
    g_created = 0;
    g_maxAlive = 0;
}

TEST(TSingletonInstanceTest, OwnersOfOneClassShareOneInstanceUntilTheLastGoes)
{
    ResetCounters();
    auto first = std::make_unique<COwner<1>>();
    auto second = std::make_unique<COwner<1>>();
    // Used only for comparison: the instance behind this pointer is gone after second.reset().
    CSharedService* shared = first->Service();
    EXPECT_EQ(second->Service(), shared);
    EXPECT_EQ(g_created.load(), 1);

    first.reset();
    EXPECT_EQ(g_alive.load(), 1) << "destroying the first owner keeps the instance";
    second.reset();
    EXPECT_EQ(g_alive.load(), 0) << "destroying the last owner deletes it";

    COwner<1> third;
    third.Service();
    EXPECT_EQ(g_created.load(), 2) << "a later owner gets a fresh instance";
}

TEST(TSingletonInstanceTest, DifferentOwnerClassesHaveDifferentInstances)
{
    ResetCounters();
    COwner<2> a;
    COwner<3> b;
    EXPECT_NE(a.Service(), b.Service());
}

TEST(TSingletonInstanceTest, OwnerThatNeverAskedHoldsNothing)
{
    ResetCounters();
    {
        // Building an owner is not enough to become a user; only asking for the service creates
        // and counts.
        COwner<4> idle;
    }
    EXPECT_EQ(g_created.load(), 0);
    using Member = TSingletonInstance<CSharedService, COwner<4>, CCriticalSection>;
    EXPECT_EQ(Member::GetUserCount(), 0);
}

TEST(TSingletonInstanceTest, OwnersOnManyThreadsNeverSeeTwoInstances)
{
    ResetCounters();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        // The instance may be created and deleted many times as owners come and go, so the number
        // created is not predictable. What must hold is that no two are alive together and none
        // remains.
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
            {
                COwner<5> owner;
                EXPECT_NE(owner.Service(), nullptr);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(g_alive.load(), 0);
    EXPECT_EQ(g_maxAlive.load(), 1);
    using Member = TSingletonInstance<CSharedService, COwner<5>, CCriticalSection>;
    EXPECT_EQ(Member::GetUserCount(), 0);
}


// One owner asked from two threads at once (a model used from the GUI and
// the host threads) counts as one user: its release frees the instance.
TEST(TSingletonInstanceTest, OneOwnerAskedFromTwoThreadsAtOnceIsOneUser)
{
    ResetCounters();
    using Member = TSingletonInstance<CSharedService, COwner<6>, CCriticalSection>;
    for (int round = 0; round < 2000; ++round)
    {
        COwner<6> owner;
        std::atomic<int> ready{0};
        // Each thread announces itself and waits for the other, so that both first requests of the
        // fresh owner fall together.
        auto ask = [&] {
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            return owner.Service();
        };
        CSharedService* other = nullptr;
        std::thread second([&] { other = ask(); });
        CSharedService* mine = ask();
        // Joining comes before the assertions: they make the written pointer safe to read only
        // after it, and a fatal assertion that returned with a joinable thread would end the
        // program.
        second.join();
        ASSERT_EQ(mine, other);
        // If both requests counted, the single release by the owner would leave a count of 1 and
        // keep the instance alive.
        ASSERT_EQ(Member::GetUserCount(), 1) << "round " << round;
    }
    EXPECT_EQ(Member::GetUserCount(), 0);
    EXPECT_EQ(g_alive.load(), 0);
}

} // namespace
