/*
 * Runs two threads at once, each with a script engine of its own that draws small bitmaps, saves
 * them as PNG files in one temporary folder and reads them back with cairo. The worker returns how
 * many of its rounds failed, and the test adds both results into an atomic counter that must stay
 * zero. A start signal holds the threads back until both exist, so that their work can overlap.
 * File names carry the thread and round numbers, so no two saves share a path.
 */
#include "Orvex/AngelScriptEngine/CASEngine.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Support/ScopedTempFolder.h"
#include "Support/TestSync.h"

#include <angelscript.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{

// One engine per thread, each drawing into and saving bitmaps of its own.
int GfxThreadDrawAndSave(int index, const std::string& folder, HalvaneTests::CSignal& start)
{
    start.Wait();
    // Made after the wait, so that creating and initialising the engines can overlap too, not just
    // the drawing.
    Orvex::AngelScriptEngine::CASEngine engine;
    Orvex::CoreUtilities::CMemMessageLog log;
    if (!engine.Init(&log) || !engine.RequireNamespace("Ov::Graphics"))
        return 1;
    int failures = 0;
    for (int round = 0; round < 4; ++round)
    {
        const std::string path = folder + "/t" + std::to_string(index) + "_" + std::to_string(round) + ".png";
        // The path is cleared between the fills, so the second one covers only the 1x1 corner:
        // black for thread 0, green for thread 1.
        const std::string code =
            "Ov::Graphics::Bitmap@ b = Ov::Graphics::CreateBitmap(32, 16);"
            "Ov::Graphics::Context@ c = b.BuildContext();"
            "Ov::Graphics::GradientDrawPattern@ g = c.patterns.NewLinearGradient(0, 0, 32, 0);"
            "g.AddColorStopRGB(0, 1, 0, 0); g.AddColorStopRGB(1, 0, 0, 1); g.SelectAsSource();"
            "c.path.Arc(16, 8, 6, 0, 360); c.FillPath(); c.path.Clear();"
            "c.source.SetRGB(0, " +
            std::to_string(index % 2) +
            ", 0); c.path.Rectangle(0, 0, 1, 1); c.FillPath();"
            "return Ov::Graphics::SaveImageFile(b, \"" +
            path + "\");";
        bool saved = false;
        if (!engine.ExecuteTyped(code.c_str(), &saved, AngelScript::asTYPEID_BOOL, &log) || !saved)
        {
            ++failures;
            continue;
        }
        // On failure cairo returns an error surface, not null, so the status tells the outcome and
        // the destroy below is right either way.
        cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(image) != 32)
            ++failures;
        cairo_surface_destroy(image);
    }
    engine.Reset();
    return failures;
}

TEST(GraphicsAPIThreads, EnginesOnTwoThreadsDrawAndSaveTheirOwnBitmaps)
{
    HalvaneTests::CWatchdog watchdog;
    // The string add-on makes its process-wide string factory on first use,
    // unguarded: an engine made here first keeps the threads from racing
    // to make it.
    Orvex::AngelScriptEngine::CASEngine first;
    Orvex::CoreUtilities::CMemMessageLog firstLog;
    ASSERT_TRUE(first.Init(&firstLog));
    Halvane::Testing::ScopedTempFolder folder;
    HalvaneTests::CSignal start;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // The index is captured by value because it changes with the loop; the rest may go by
    // reference, as the joins come before those objects end.
    for (int index = 0; index < 2; ++index)
        threads.emplace_back([&, index] { failures += GfxThreadDrawAndSave(index, folder.Text(), start); });
    start.Set();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
