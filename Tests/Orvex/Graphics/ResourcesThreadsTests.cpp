/*
 * Writes a small PNG and a cursor file to a temporary folder, then has two threads load both in a
 * loop through one manager while a third loads and purges through a proxy built on that manager.
 * The loading threads only count failures in a shared atomic, and the total is checked once every
 * thread has joined.
 */
#include "Orvex/Graphics/CGraphicResourcesManager.h"

#include "Orvex/Graphics/GUI/CResourcesManager.h"
#include "Orvex/Graphics/GUI/CResourcesManagerProxy.h"
#include "Orvex/Graphics/GUI/ICursor.h"
#include "Orvex/Graphics/GUI/OpenHandCursor.h"
#include "Orvex/Graphics/ISharedBitmap.h"
#include "PngFixtures.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The process-wide managers serve two threads while a skin's proxy purges on
// a third: the re-entrant locks, taken proxy first, and the atomic counts
// keep the tables whole (make tsan runs this under ThreadSanitizer).
TEST(ResourcesThreads, ManagersServeTwoThreadsWhileAProxyPurges)
{
    Halvane::Testing::ScopedTempFolder folder;
    // 36 bytes are 3 x 3 pixels of four channels, so the buffer fills the picture exactly.
    const std::string picture = OrvexTest::WriteBytes(
        folder / "p.png", OrvexTest::EncodePng(OrvexTest::RgbaPng(3, 3, std::vector<std::uint8_t>(36, 200))));
    const std::string cursor = OrvexTest::WriteBytes(folder / "c.cur", Orvex::GUI::BuildOpenHandCursorFile());
    Orvex::GUI::CResourcesManager process;
    Orvex::GUI::CResourcesManagerProxy skin(&process);
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    auto user = [&](double scale) {
        for (int round = 0; round < 100; ++round)
        {
            // Both handles are given back at the end of each round, so counts keep rising and
            // falling while the purger runs.
            std::unique_ptr<Orvex::Graphics::ISharedBitmap> bitmap(
                process.GetGraphicResourcesManager()->GetImage(picture.c_str(), scale, nullptr));
            std::unique_ptr<Orvex::GUI::ICursor> shape(process.GetCursor(cursor.c_str()));
            if (bitmap == nullptr || shape == nullptr || shape->GetNativeHandle() == nullptr)
                ++failures;
        }
    };
    std::thread purger([&] {
        while (!done.load())
        {
            delete skin.GetGraphicResourcesManager()->GetImage(picture.c_str(), 1.0, nullptr);
            skin.PurgeCache();
        }
    });
    std::thread first(user, 1.0);
    std::thread second(user, 2.0);
    first.join();
    second.join();
    // Set only after both users have joined, so purging can go on throughout their work.
    done.store(true);
    purger.join();
    EXPECT_EQ(0, failures.load());
}

} // namespace
