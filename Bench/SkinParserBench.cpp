// The VELUM parser on a generated skin that expands to about 500 elements
// (templates with parameters and inner content, REPEAT, variables in most
// attributes), against a bare xerces-c SAX2 parse of its expanded echo with an
// empty handler and the same reader settings, timed in the same run. Reports
// the time ratio (parser / bare reader) and heap allocations per element.
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/CSkinParserToXmlString.h"
#include "Orvex/AppEngine/SkinParserLimits.h"

#include "Support/AllocationCounting.h"
#include "Support/CountingSkinHandlers.h"

#include <benchmark/benchmark.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace
{

using Orvex::AppEngine::CSkinParser;

// The strips make 500 elements and the SKIN root adds one.
constexpr int kStrips = 125; // four handled elements each

// With i at 7, a strip expands to a ROW with y 7 and label "Knob 7", holding the template's TEXT
// and then, in place of TEMPLATE_INNER_CONTENT, a 40 by 20 KNOB for p7 and the IMAGE knob7.png.
std::string GeneratedSkin()
{
    return "<SKIN>"
           "<VARIABLE id='w' value='40'/><VARIABLE id='h' value='20'/><VARIABLE id='color' value='#FF8000'/>"
           "<TEMPLATE id='KNOB_STRIP' label='x' pos='0'>"
           "<ROW y='$pos$' label='$label$'><TEXT text='$label$' color='$color$'/><TEMPLATE_INNER_CONTENT/></ROW>"
           "</TEMPLATE>"
           "<REPEAT count='" +
           std::to_string(kStrips) +
           "' index_name='i'>"
           "<KNOB_STRIP label='Knob $i$' pos='$i$'>"
           "<KNOB param_id='p$i$' width='$w$' height='$h$' color='$color$'/><IMAGE file='knob$i$.png'/>"
           "</KNOB_STRIP>"
           "</REPEAT>"
           "</SKIN>";
}

using OrvexBench::CCountingHandler;
using OrvexBench::CSilentLog;

// The bare reader with the parser's settings.
bool BareParse(const std::string& text, xercesc::DefaultHandler& handler, xercesc::SecurityManager& security)
{
    // A new reader for every call, so its creation counts towards the bare time.
    const std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
    reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    // The reader keeps this pointer rather than a copy, so the security manager must outlive it;
    // the caller's does.
    reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &security);
    reader->setContentHandler(&handler);
    reader->setErrorHandler(&handler);
    // The source reads the string's bytes in place, so text must stay unchanged until the parse
    // ends.
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), u"");
    reader->parse(source);
    return true;
}

void BM_SkinParserAgainstBareReader(benchmark::State& state)
{
    CSilentLog log;
    // One total shared by all the handlers. It is declared before the parser that holds them and
    // keeps growing with every parse.
    long elements = 0;
    CSkinParser parser(&log);
    // These are the names left after expansion; VARIABLE, TEMPLATE and REPEAT are used up on the
    // way and get no counting handler.
    for (const char* name : {"SKIN", "ROW", "TEXT", "KNOB", "IMAGE"})
        parser.SetStartElementCommand(name, new CCountingHandler(elements));
    const std::string skin = GeneratedSkin();

    Orvex::AppEngine::CSkinParserToXmlString echo(&log);
    // Runs each parser once, untimed. This yields the expanded text and the element count, and
    // stops a skin that fails to parse from being measured.
    if (!echo.ParseString(skin.c_str()) || !parser.ParseString(skin.c_str()))
    {
        state.SkipWithError("the generated skin does not parse");
        return;
    }
    // Taken now, while the total covers exactly one parse; the loop adds to it on every iteration.
    const long perParse = elements;
    // The bare reader gets the expanded text, so both sides go through the same elements and the
    // ratio shows what expansion and dispatch cost on top of reading.
    const std::string expanded = echo.GetText();
    xercesc::DefaultHandler empty;
    xercesc::SecurityManager security;
    security.setEntityExpansionLimit(Orvex::AppEngine::SkinParserLimits::kMaxEntityExpansions);

    using Clock = std::chrono::steady_clock;
    // The braces matter: a default-initialised duration would start with an indeterminate value.
    Clock::duration parserTime{};
    Clock::duration bareTime{};
    std::uint64_t allocations = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        {
            // The counter's scope closes before the bare parse, so only the parser's allocations
            // are added.
            const OrvexBench::CScopedAllocationCounter count;
            benchmark::DoNotOptimize(parser.ParseString(skin.c_str()));
            allocations += count.Count();
        }
        const Clock::time_point middle = Clock::now();
        // Timed right after the parser in the same iteration, so a slow spell of the machine tends
        // to affect both sides of the ratio.
        BareParse(expanded, empty, security);
        const Clock::time_point end = Clock::now();
        parserTime += middle - start;
        bareTime += end - middle;
        // Only the parser's span is reported as the benchmark's time, and the items per second
        // follow from it.
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["elements"] = static_cast<double>(perParse);
    state.counters["ratio"] =
        std::chrono::duration<double>(parserTime).count() / std::chrono::duration<double>(bareTime).count();
    // For example, 1,002,000 allocations over 1,000 iterations of 501 elements give 2 per element.
    state.counters["allocs/element"] = static_cast<double>(allocations) / iterations / static_cast<double>(perParse);
    state.SetItemsProcessed(state.iterations() * perParse);
}
// Manual time is needed for the value given to SetIterationTime to be used; otherwise the bare
// parse would count too.
BENCHMARK(BM_SkinParserAgainstBareReader)->UseManualTime();

} // namespace
