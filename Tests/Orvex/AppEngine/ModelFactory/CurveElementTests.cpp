/*
 * Reads small curve and surface documents into a model and checks what the built objects answer:
 * values, axis descriptions, reported errors and recorded histories. A test sets up a fixture,
 * adds the parameters its document takes as sources, parses, and looks the objects up by id. Where
 * the read-only interface is found and the writable one gives null, the object is read only.
 * Sources are connected in a link phase after the document is read, so declaration order does not
 * matter. Histories record when the fixture's clock is ticked, so a test that changes a source has
 * to tick before it reads the history.
 */
#include "ModelFactoryTestSupport.h"
#include "ModelObjectAccess.h"
#include "Orvex/DataModel/Objects/CCaptureSurfaceFromCurveOverTime.h"
#include "Orvex/DataModel/Objects/CCurveFromParamOverTime.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IFunction.h"
#include "TimedFactoryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Orvex::AppEngine::ICaptureCurve;
using Orvex::AppEngine::ICaptureParam;
using Orvex::AppEngine::ICaptureSurface;
using Orvex::AppEngine::IConstCaptureCurve;
using Orvex::AppEngine::IConstCaptureParam;
using Orvex::AppEngine::IConstCaptureSurface;
using Orvex::DataModel::Objects::CCaptureSurfaceFromCurveOverTime;
using Orvex::DataModel::Objects::CCurveFromParamOverTime;
using Strings = std::vector<std::string>;

using ModelFactoryTest::CFactoryFixture;
using ModelFactoryTest::CTimedFactoryFixture;
using ModelFactoryTest::DataFile;

TEST(CurveElements, PlainCurvesAndSurfacesHoldTheirDefaultLevel)
{
    CTimedFactoryFixture f;
    ASSERT_TRUE(f.Parse("curves/constants.velum"));

    const ICaptureCurve* flat = f.Get<ICaptureCurve>("flat");
    ASSERT_NE(flat, nullptr);
    // The samples lie far apart, so a curve that sloped or fell to zero at some distance would
    // show. Exact comparison works because 0.5 has an exact binary form.
    for (double x : {-1.0, 0.0, 0.3, 1.0, 25.0})
        EXPECT_EQ(flat->GetValue().Evaluate(x), 0.5) << x;
    EXPECT_STREQ(flat->GetInfo().GetName(), "Flat");
    EXPECT_STREQ(flat->GetInfo().GetComment(), "Half way");
    EXPECT_EQ(flat->GetInfo().GetXInfo().GetMin(), -1.0);
    EXPECT_EQ(flat->GetInfo().GetYInfo().GetMax(), 2.0);

    const struct
    {
        const char* id;
        double level;
    } surfaces[] = {{"plain", 0.0}, {"level", 0.25}};
    // Both arguments move together along x + y = 1, for example (-2, 3) and (0, 1), so a surface
    // that depended on either one would miss its level.
    for (const auto& s : surfaces)
    {
        const ICaptureSurface* surface = f.Get<ICaptureSurface>(s.id);
        ASSERT_NE(surface, nullptr) << s.id;
        for (double x : {-2.0, 0.0, 0.7})
            EXPECT_EQ(surface->GetValue().Evaluate(x, 1.0 - x), s.level) << s.id;
    }
    const auto& level = f.Get<ICaptureSurface>("level")->GetInfo();
    EXPECT_STREQ(level.GetXInfo().GetName(), "Time");
    EXPECT_STREQ(level.GetXInfo().GetUnit(), "s");
    EXPECT_EQ(level.GetZInfo().GetMax(), 4.0);

    // An axis can name its values, and offer the names to the skin.
    const ICaptureCurve* steps = f.Get<ICaptureCurve>("steps");
    ASSERT_NE(steps, nullptr);
    // The maximum of 2.0 agrees with the three names below, which take the positions 0, 1 and 2.
    EXPECT_EQ(steps->GetInfo().GetXInfo().GetMax(), 2.0);
    const auto* names = f.Get<Orvex::AppEngine::ICaptureString>("steps.x_enum_values");
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names->GetValue(), "low;mid;high");

    EXPECT_EQ(f.Get<ICaptureCurve>("unused"), nullptr) << "nothing refers to it";
    // Persistent and exposed are separate registrations: flat has to be in the persistent
    // dictionary, while level has to be in the exposed one and must stay out of the persistent
    // one.
    EXPECT_NE(f.model.GetPersistentObjectsDictionary().GetObject("flat"), nullptr);
    EXPECT_EQ(f.model.GetPersistentObjectsDictionary().GetObject("level"), nullptr);
    EXPECT_NE(f.model.GetExposedObjectsDictionary().GetObject("level"), nullptr);
}

// The expected numbers tell the inputs apart. With x = 3 and y = 2, doubled gives 2 * 3 = 6 and
// mixed gives 23, which fits x + 10y; swapped inputs would give 32. After the writes, 4 + 10 * 1 =
// 14.
TEST(CurveElements, ValueParamsReadTheFunctionAtTheirInputs)
{
    CTimedFactoryFixture f;
    auto* x = f.AddParam("x", 0.0, 10.0, 3.0);
    auto* y = f.AddParam("y", 0.0, 10.0, 2.0);
    ASSERT_TRUE(f.Parse("curves/value_params.velum")) << testing::PrintToString(ModelFactoryTest::Messages(f.log));

    const IConstCaptureParam* doubled = f.Get<IConstCaptureParam>("doubled");
    const IConstCaptureParam* mixed = f.Get<IConstCaptureParam>("mixed");
    ASSERT_NE(doubled, nullptr);
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(f.Get<ICaptureParam>("doubled"), nullptr) << "read only";
    EXPECT_EQ(doubled->GetValue(), 6.0);
    EXPECT_EQ(mixed->GetValue(), 23.0);
    EXPECT_EQ(doubled->GetInfo().GetMax(), 100.0) << "described by the curve's Y axis";
    EXPECT_EQ(mixed->GetInfo().GetMax(), 200.0) << "described by the surface's Z axis";

    // Nothing is parsed or ticked between these writes and the reads, so the value parameters have
    // to follow their inputs directly.
    x->SetValue(4.0);
    y->SetValue(1.0);
    EXPECT_EQ(doubled->GetValue(), 8.0);
    EXPECT_EQ(mixed->GetValue(), 14.0);
}

// An incomplete element is reported and fails the read, but its object is neither removed nor left
// without the sources that were found. Code that looks such an object up after a failed read still
// gets a pointer.
TEST(CurveElements, AValueParamWithoutAllItsSourcesFailsYetKeepsWhatWasQueued)
{
    CTimedFactoryFixture f;
    f.AddParam("x", 0.0, 10.0, 1.0);
    // The false argument reads without a pre-parse, so the errors listed here come from the main
    // pass alone.
    EXPECT_FALSE(f.factory.ParseModel(DataFile("curves/missing_sources.velum").c_str(), false));
    EXPECT_EQ(f.Errors(),
              (Strings{"Cannot create curve, an id field is missing.", "Cannot create curve, an id field is missing.",
                       "Cannot create surface, an id field is missing.",
                       "Cannot create surface, an id field is missing.", "Fatal error: model parsing failed"}));
    for (const char* id : {"no_x", "no_curve", "no_y", "no_surface"})
        EXPECT_NE(f.Get<IConstCaptureParam>(id), nullptr) << id << " stays registered";
    // The sources queued before the missing one were connected in the link phase.
    EXPECT_EQ(f.Get<IConstCaptureParam>("no_x")->GetInfo().GetMax(), 8.0);
    // The maximum can come only from a source that was linked: 5.0 here and 8.0 above show that
    // the missing X or Y input did not hold back the connection to the surface or curve.
    EXPECT_EQ(f.Get<IConstCaptureParam>("no_y")->GetInfo().GetMax(), 5.0);
}

// An element with an empty id costs the read its success but does not stop it: the element called
// after is still built, and the model stays enabled.
TEST(CurveElements, EmptyIdsAreReportedPerElementAndTheRestIsBuilt)
{
    const struct
    {
        const char* file;
        Strings errors;
    } cases[] = {
        {"curves/empty_ids.velum",
         {"Cannot create curve, id field is empty.", "Cannot create surface, id field is empty.",
          "Cannot create curve, id field is empty.", "Cannot create surface, id field is empty.",
          "Cannot create curve, id field is empty.", "Fatal error: model parsing failed"}},
        // The recorded surface says nothing of its empty id; only the result tells.
        {"curves/surface_over_time_empty_id.velum", {"Fatal error: model parsing failed"}},
    };
    for (const auto& c : cases)
    {
        // A new fixture for each file keeps the log and the model of one case out of the next,
        // since the errors are compared as a whole list.
        CTimedFactoryFixture f;
        f.AddParam("x", 0.0, 1.0, 0.0);
        EXPECT_FALSE(f.Parse(c.file)) << c.file;
        EXPECT_EQ(f.Errors(), c.errors) << c.file;
        EXPECT_NE(f.Get<ICaptureCurve>("after"), nullptr) << c.file;
        EXPECT_TRUE(f.model.IsEnabled()) << c.file;
    }
}

// Follows three histories from parsing to recording: history runs from the start, held and
// waterfall start paused. The order of the later steps matters, as the test changes the level once
// and then expects held to pick it up only after it is resumed.
TEST(CurveElements, HistoriesOverTimeTakeTheirSettingsAndRecordTheirSources)
{
    CTimedFactoryFixture f;
    auto* level = f.AddParam("level", 0.0, 1.0, 0.25);
    ASSERT_TRUE(f.Parse("curves/over_time.velum")) << testing::PrintToString(ModelFactoryTest::Messages(f.log));

    // The cast to the concrete class gives access to the refresh time, the paused state and the
    // source, which the test reads from the object itself.
    auto* history = dynamic_cast<CCurveFromParamOverTime*>(f.Get<IConstCaptureCurve>("history"));
    auto* held = dynamic_cast<CCurveFromParamOverTime*>(f.Get<IConstCaptureCurve>("held"));
    auto* waterfall = dynamic_cast<CCaptureSurfaceFromCurveOverTime*>(f.Get<IConstCaptureSurface>("waterfall"));
    ASSERT_NE(history, nullptr);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(waterfall, nullptr);
    EXPECT_EQ(f.Get<ICaptureCurve>("history"), nullptr) << "read only";

    // Settings: the 5 s default, the given duration and refresh time, name and comment.
    EXPECT_EQ(history->GetInfo().GetXInfo().GetMin(), -5.0);
    // The time axis ends in the present and reaches back by the duration, so its minimum is the
    // negated length: 2 seconds give -2.0.
    EXPECT_EQ(held->GetInfo().GetXInfo().GetMin(), -2.0);
    EXPECT_EQ(waterfall->GetInfo().GetXInfo().GetMin(), -1.0);
    EXPECT_EQ(held->GetRefreshTime(), 100);
    EXPECT_EQ(history->GetRefreshTime(), 50) << "the object's own refresh time stays";
    EXPECT_STREQ(history->GetInfo().GetName(), "Level history");
    EXPECT_STREQ(history->GetInfo().GetComment(), "The last seconds");
    EXPECT_STREQ(held->GetInfo().GetName(), "");
    EXPECT_FALSE(history->IsPaused());
    EXPECT_TRUE(held->IsPaused());
    EXPECT_TRUE(waterfall->IsPaused());

    // Sources, linked after the whole document was read.
    EXPECT_EQ(history->GetSource(), static_cast<IConstCaptureParam*>(level));
    EXPECT_EQ(waterfall->GetInfo().GetZInfo().GetMax(), 3.0) << "follows the curve's Y axis";
    EXPECT_EQ(waterfall->GetValue().Evaluate(0.0, 0.4), 0.5) << "the curve's level until something is recorded";

    // <id>.paused shows and switches the paused state.
    ICaptureParam* heldPaused = f.Get<ICaptureParam>("held.paused");
    ASSERT_NE(heldPaused, nullptr);
    EXPECT_EQ(heldPaused->GetValue(), 1.0);
    EXPECT_EQ(ModelFactoryTest::TextOf(*heldPaused), "paused");
    EXPECT_EQ(heldPaused->GetInfo().GetMax(), 1.0);
    EXPECT_EQ(f.Get<ICaptureParam>("history.paused"), nullptr) << "not required";
    ICaptureParam* heldRefresh = f.Get<ICaptureParam>("held.refresh_time_ms");
    ASSERT_NE(heldRefresh, nullptr);
    EXPECT_EQ(heldRefresh->GetValue(), 100.0);

    level->SetValue(0.75);
    // A step of 100 equals held's refresh time and exceeds history's 50, so recording is due for
    // both and the paused state alone keeps held from taking the value.
    f.Tick(100);
    EXPECT_EQ(history->GetValue().Evaluate(0.0), 0.75);
    EXPECT_EQ(held->GetValue().Evaluate(0.0), 0.0) << "paused: nothing recorded, the parameter's default";

    // Writing 0 resumes the recording without filling the gap. Another tick is needed before held
    // shows 0.75.
    heldPaused->SetValue(0.0);
    EXPECT_FALSE(held->IsPaused());
    EXPECT_EQ(ModelFactoryTest::TextOf(*heldPaused), "running");
    f.Tick(100);
    EXPECT_EQ(held->GetValue().Evaluate(0.0), 0.75);
}

// Capacity comes from duration and refresh time, both set by the document, so it is capped to keep
// a huge duration from claiming memory to match.
TEST(CurveElements, HistoriesOverTimeAreBoundedWhateverTheMarkupAsks)
{
    CTimedFactoryFixture f;
    f.AddParam("level", 0.0, 1.0, 0.5);
    ASSERT_TRUE(f.Parse("curves/over_time_bounds.velum"));
    // The cap is 1048576 entries. The short history stays below it: a second at 1 ms makes 1000
    // entries, held in the next power of two, 1024.
    constexpr std::int32_t kBound = 1 << 20;

    auto* longest = dynamic_cast<CCurveFromParamOverTime*>(f.Get<IConstCaptureCurve>("long"));
    auto* widest = dynamic_cast<CCaptureSurfaceFromCurveOverTime*>(f.Get<IConstCaptureSurface>("wide"));
    auto* shortest = dynamic_cast<CCurveFromParamOverTime*>(f.Get<IConstCaptureCurve>("short"));
    ASSERT_NE(longest, nullptr);
    ASSERT_NE(widest, nullptr);
    ASSERT_NE(shortest, nullptr);
    EXPECT_EQ(longest->GetHistory().GetCapacity(), kBound);
    EXPECT_EQ(widest->GetHistory().GetCapacity(), kBound);
    EXPECT_EQ(shortest->GetHistory().GetCapacity(), 1024) << "a second at 1 ms, under the bound";
    f.Tick(1);
    EXPECT_EQ(longest->GetValue().Evaluate(0.0), 0.5) << "the bounded history still records";
}

// Uses the fixture without a timer on the same document. The two curve histories and the surface
// history are refused with a message each, while shape, which needs no timer, is still registered.
TEST(CurveElements, HistoriesOverTimeNeedTheModelsTimer)
{
    CFactoryFixture f;
    EXPECT_FALSE(f.factory.ParseModel(DataFile("curves/over_time.velum").c_str(), false));
    const Strings messages = ModelFactoryTest::Messages(f.log);
    const struct
    {
        const char* line;
        long count;
    } cases[] = {
        {"E: Cannot create curve, the model has no timer.", 2},
        {"E: Cannot create surface, the model has no timer.", 1},
    };
    // Counting whole lines leaves the check independent of other messages in the log and of their
    // order.
    for (const auto& c : cases)
        EXPECT_EQ(std::count(messages.begin(), messages.end(), c.line), c.count) << c.line;
    EXPECT_EQ(f.model.GetObjectsDictionary().GetObject("history"), nullptr);
    EXPECT_NE(f.model.GetObjectsDictionary().GetObject("shape"), nullptr);
}

// Covers both ends of the objects' lives: linking to sources that appear later in the document,
// and a teardown in which the sources go before the objects that listen to them.
TEST(CurveElements, ObjectsDeclaredBeforeTheirSourcesFollowThemAndGoCleanly)
{
    // The fixture lives on the heap so that the test can destroy it at a chosen point, after the
    // model has been cleared.
    auto f = std::make_unique<CTimedFactoryFixture>();
    ASSERT_TRUE(f->Parse("curves/sources_declared_later.velum"))
        << testing::PrintToString(ModelFactoryTest::Messages(f->log));
    EXPECT_EQ(f->Get<IConstCaptureParam>("total")->GetValue(), 2.0 + 3.0 + 4.0);
    EXPECT_EQ(f->Get<IConstCaptureCurve>("scaled")->GetValue().Evaluate(0.5), 8.0);
    EXPECT_EQ(f->Get<IConstCaptureParam>("at_k")->GetValue(), 2.0);
    EXPECT_EQ(f->Get<IConstCaptureParam>("at_kk")->GetValue(), 3.0);
    f->Tick(50);
    EXPECT_EQ(f->Get<IConstCaptureCurve>("k_history")->GetValue().Evaluate(0.0), 4.0);

    // The sources are newer, so the model destroys them first: every listener
    // must have been cut before (the sanitizer build catches a late one).
    f->model.Clear();
    EXPECT_EQ(f->model.GetObjectsDictionary().GetObject("total"), nullptr);
    // Destroys a model that is already empty, so clearing and then destructing must not release
    // anything twice.
    f.reset();
}

} // namespace
