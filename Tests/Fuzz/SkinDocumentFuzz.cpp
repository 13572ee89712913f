// libFuzzer entry for the skin UI builder: each input is written as a file in
// a temporary folder and loaded with LoadSkinFile (pre-parse, then the build)
// into the test skin host, on the headless window back end, without a script
// engine. The parsers refuse every file outside that folder, so inputs cannot
// read the machine. Nothing opens: the skin's open list is never run, so no
// native window is made. Sub-skins and collection items are built by the
// test makers, through the same confined parsers. The application widget
// tags "GAUGE" (a test widget asking for the ids "gain" and "beep") and
// "NO_WIDGET" (a factory that never makes one) are known. Seeds:
// Tests/Data/fuzz/FuzzSkinDocument.
#include "FolderConfinedParser.h"
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinUI/CSkinUIFactory.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Support/CTestCustomWidget.h"
#include "Support/CTestSkinHost.h"
#include "Support/CTestSubSkinLightWidget.h"
// The text context starts from the default font, through fontconfig.
#include "Support/FontconfigLeakHooks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

const std::string& DocumentFolder()
{
    static const std::string folder = HalvaneFuzz::MakeFuzzFolder("halvane-fuzz-skin");
    return folder;
}

Orvex::AppEngine::CSkinParser* MakeConfinedParser(Orvex::Core::IMessageLog* log)
{
    return new HalvaneFuzz::CFolderConfinedParser(log, DocumentFolder());
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    return written;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Chosen once, before the first window object exists.
    setenv("HALVANE_WINDOW_BACKEND", "headless", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Orvex::AppEngine::CSkinModelFactory::SetParserMaker(&MakeConfinedParser);
    // Registered for the process; outlives every host.
    static Orvex::Testing::CTestSkinMakers makers;
    const std::string path = DocumentFolder() + "skin.velum";
    if (!WriteFile(path, data, size))
        return 0;
    Orvex::CoreUtilities::CMemMessageLog log;
    HalvaneFuzz::CFolderConfinedParser parser(&log, DocumentFolder());
    // Before the host, whose widgets refer to them.
    Orvex::Testing::CCustomWidgetRecord gauges;
    gauges.ids = {"gain", "beep"};
    Orvex::Testing::CCustomWidgetRecord noWidgets;
    noWidgets.nullFrom = 0;
    Orvex::Testing::CTestSkinHost host;
    {
        Orvex::AppEngine::CSkinUIFactory factory(&log, &parser, host.skinWidget);
        factory.AddCustomWidgetType("GAUGE", new Orvex::Testing::CTestCustomWidgetFactory(gauges), true);
        factory.AddCustomWidgetType("NO_WIDGET", new Orvex::Testing::CTestCustomWidgetFactory(noWidgets), true);
        factory.GetElementsHandler().GetModelFactory().SetScriptEngineFactory(nullptr);
        factory.LoadSkinFile(path.c_str());
    }
    return 0;
}
