/*
 * Takes and gives back shared fonts and shared bitmaps from four threads, then checks that nothing
 * is left over. The font test makes all threads use one manager, and the bitmap test has them
 * clone one original. Both join every thread before reading the totals, so the final counts are
 * settled.
 */
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/CFontManager.h"
#include "Orvex/Graphics/CSharedFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{

using namespace Orvex::Graphics;
using Orvex::Core::C2DSize;

constexpr int kThreads = 4;
constexpr int kRounds = 200;

// Shared fonts and shared bitmaps are made and given back on any thread: the
// manager's lock and the records' atomic counts keep them whole (make tsan
// runs this under ThreadSanitizer).
TEST(SharedHandlesThreads, FontsAcquiredAndReleasedFromFourThreads)
{
    CFontManager manager;
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, so the counters need no lock.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&manager, &failures, t] {
            for (int round = 0; round < kRounds; ++round)
            {
                CFontDescription description;
                description.SetFace("DejaVu Sans");
                // Sizes cycle through 10, 11 and 12, shifted by the thread number: in round 0,
                // threads 0 and 3 both ask for 10 while 1 and 2 ask for others. Entries are thus
                // both shared and separate.
                description.SetSize(10 + (round + t) % 3, 1);
                CSharedFont font(manager, description);
                CSharedFont twin(manager, description);
                // Equal descriptions must yield the same handle while both fonts are alive.
                if (font.GetNativeHandle() == nullptr || font.GetNativeHandle() != twin.GetNativeHandle())
                    ++failures[static_cast<std::size_t>(t)];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[static_cast<std::size_t>(t)], 0) << t;
    EXPECT_EQ(manager.GetEntryCount(), 0u);
}

TEST(SharedHandlesThreads, BitmapsClonedAndDeletedFromFourThreads)
{
    auto original = std::make_unique<CDIBBitmap>(C2DSize(8, 8), 32);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&original] {
            for (int round = 0; round < kRounds; ++round)
            {
                std::unique_ptr<ISharedBitmap> clone(original->Clone());
                std::unique_ptr<ISharedBitmap> second(clone->Clone());
                // The second clone came from this one and has to outlive it.
                clone.reset();
                second.reset();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Only the original's own reference remains.
    EXPECT_EQ(original->GetReferenceCount(), 1);
}

} // namespace
