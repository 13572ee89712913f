// The skin widget's load of a generated skin of 500 controls (knobs and
// buttons over 250 persistent parameters), against the builder's bare load
// of the same file into a test host and against xerces-c's SAX2 parse of it
// with an empty handler, timed in the same run; and a reload that applies
// the stored values of all 250 parameters, against the same two.
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinHost/CGUISkinWidget.h"
#include "Orvex/AppEngine/SkinModel/CModelState.h"
#include "Orvex/AppEngine/SkinUI/CSkinUIFactory.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/WindowBackendChoice.h"

#include "Support/CTestSkinHost.h"
#include "Support/CountingSkinHandlers.h"
#include "Support/PendingMessages.h"
#include "Support/ScopedTempFolder.h"

#include <benchmark/benchmark.h>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLString.hpp>

#include <chrono>
#include <memory>
#include <string>

namespace
{

namespace W = Platform::Windowing;

// Initialising this variable makes the call before main starts, so the headless back end is in
// place before any benchmark creates a widget or host. The bool only gives the call a place at
// namespace scope.
const bool g_skinHostBenchHeadless = W::InstallWindowBackend(&W::HeadlessBackend::Create);

// Keep this a multiple of 10, because GeneratedSkin lays out kParams / 10 rows of ten parameters.
// With 255, all 255 would be declared and made persistent, but p250 to p254 would get no controls.
constexpr int kParams = 250;

// Declares p0 to p249 first, then names them all as persistent, then places 25 rows of 20
// controls, which gives the 500.
std::string GeneratedSkin()
{
    std::string skin = R"(<SKIN width="800" height="600" background_color="#202428">)";
    std::string persistent;
    for (int i = 0; i < kParams; ++i)
    {
        const std::string n = std::to_string(i);
        skin += R"(<PARAM id="p)" + n + R"(" max="10" type="integer"/>)";
        // The separator goes in front of each id but the first, so the list reads p0;p1;p2 with no
        // empty entry at either end.
        persistent += (i == 0 ? "p" : ";p") + n;
    }
    skin += R"(<PERSISTENT_OBJECTS object_ids=")" + persistent + R"("/><COLUMN>)";
    for (int row = 0; row < kParams / 10; ++row)
    {
        skin += "<ROW>";
        // Row 3 takes p30 to p39. Each parameter gets a knob and a button, so two controls share
        // every id.
        for (int i = row * 10; i < row * 10 + 10; ++i)
        {
            const std::string n = std::to_string(i);
            skin += R"(<INVISIBLE_PARAM_KNOB param_id="p)" + n + R"(" width="12" height="12"/>)";
            skin += R"(<INVISIBLE_PARAM_BUTTON param_id="p)" + n + R"(" width="12" height="12"/>)";
        }
        skin += "</ROW>";
    }
    return skin + "</COLUMN></SKIN>";
}

// Building the reader and converting the path are part of the measured cost, since the caller
// times the whole call. The handler also receives errors, and xerces' DefaultHandler throws on a
// fatal one, so a malformed file would not pass as a quick parse.
void ParseWithEmptyHandler(const std::string& path, xercesc::DefaultHandler& handler)
{
    const std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
    reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    reader->setContentHandler(&handler);
    reader->setErrorHandler(&handler);
    // The converted path is allocated by xerces and has to go back through XMLString::release,
    // after the parse that reads it.
    XMLCh* file = xercesc::XMLString::transcode(path.c_str());
    reader->parse(xercesc::LocalFileInputSource(file));
    xercesc::XMLString::release(&file);
}

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// The bare load: the builder into the test host the builder's own tests use.
double BareLoad(const std::string& path)
{
    // The log and the parser are handed on by pointer, so they are declared before the factory and
    // outlive it. Everything built up to the clock's start stays out of the result.
    OrvexBench::CSilentLog log;
    Orvex::AppEngine::CSkinParser parser(&log);
    auto host = std::make_unique<Orvex::Testing::CTestSkinHost>();
    Orvex::AppEngine::CSkinUIFactory factory(&log, &parser, host->skinWidget);
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(factory.LoadSkinFile(path.c_str()));
    const double elapsed = Seconds(Clock::now() - start).count();
    // The windows are dropped after the elapsed time is taken, so their teardown is not counted as
    // loading.
    host->skinUI->windows.clear();
    return elapsed;
}

void BM_SkinWidgetLoadAgainstBareLoadAndSAX2(benchmark::State& state)
{
    // Declared first so that the folder outlives every load of the file in it.
    const Halvane::Testing::ScopedTempFolder folder;
    const std::string path = folder.WriteFile("skin.xml", GeneratedSkin());
    xercesc::DefaultHandler empty;

    // The stored values every reload applies: each parameter at 3.
    Orvex::Serialization::CMemDataObject stored;
    {
        Orvex::AppEngine::CModelState values;
        for (int i = 0; i < kParams; ++i)
            values.GetParams().emplace_back(("p" + std::to_string(i)).c_str(), 3.0);
        stored.WriteInt("version", 2);
        stored.WriteObject("state", values);
        // An untimed trial load. The loop ignores what LoadSkinFile returns, so without this check
        // a failing load would be timed as if it were a fast one.
        Orvex::AppEngine::CGUISkinWidget check;
        if (!check.LoadSkinFile(path.c_str(), 1.0))
        {
            state.SkipWithError("the generated skin does not load");
            return;
        }
    }

    double host = 0.0;
    double reload = 0.0;
    double bare = 0.0;
    double sax = 0.0;
    for (auto _ : state)
    {
        {
            // A new widget for each iteration makes the first load start from nothing, while the
            // second runs on a widget that already holds the skin and has been given the stored
            // values.
            auto widget = std::make_unique<Orvex::AppEngine::CGUISkinWidget>();
            const Clock::time_point start = Clock::now();
            benchmark::DoNotOptimize(widget->LoadSkinFile(path.c_str(), 1.0));
            host += Seconds(Clock::now() - start).count();
            // Falls between the two timed spans, so reading the stored values is charged to
            // neither load.
            widget->DeSerializeFrom(stored);
            const Clock::time_point again = Clock::now();
            benchmark::DoNotOptimize(widget->LoadSkinFile(path.c_str(), 1.0));
            const double reloaded = Seconds(Clock::now() - again).count();
            reload += reloaded;
            // The time the benchmark itself reports is the reload alone; the first load, the bare
            // load and the SAX2 parse appear only through the counters.
            state.SetIterationTime(reloaded);
        }
        // The widget is gone by now. Emptying the queue here keeps messages left by it out of the
        // bare load's time, and the call after BareLoad does the same for the parse.
        HalvaneTests::DispatchPendingMessages();
        bare += BareLoad(path);
        HalvaneTests::DispatchPendingMessages();
        const Clock::time_point parse = Clock::now();
        ParseWithEmptyHandler(path, empty);
        sax += Seconds(Clock::now() - parse).count();
    }
    // These are ratios of sums, so the iteration count cancels out: 3 s of first loads against 2 s
    // of bare loads gives 1.5.
    state.counters["host_vs_bare"] = host / bare;
    state.counters["reload_vs_bare"] = reload / bare;
    state.counters["host_vs_sax2"] = host / sax;
    state.counters["reload_vs_sax2"] = reload / sax;
    state.counters["bare_vs_sax2"] = bare / sax;
    // A mean per iteration, unlike the ratios: 0.5 s over 100 iterations gives 5 ms.
    state.counters["bare_ms"] = 1000.0 * bare / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SkinWidgetLoadAgainstBareLoadAndSAX2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
