// libFuzzer entry for the model factory: each input is written as a file in
// a temporary folder and read by ParseModel with the pre-parse into a skin
// model on manual timers and a queue invoker, without a script engine. The
// parser refuses every file outside that folder, so inputs cannot read the
// machine, and xdg-open is a stand-in. Seeds: Tests/Data/fuzz/FuzzModelDocument.
#include "FolderConfinedParser.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Support/CQueueInvoker.h"
#include "Support/TimerTestDoubles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Inputs may build OpenUrl actions that triggers run when the model is
// enabled: a stand-in xdg-open, first on the PATH, makes them start nothing.
void UseStandInOpener(const std::string& folder)
{
    const std::string bin = folder + "bin";
    const std::string opener = bin + "/xdg-open";
    if (mkdir(bin.c_str(), 0700) != 0)
        std::abort();
    FILE* file = std::fopen(opener.c_str(), "w");
    if (file == nullptr)
        std::abort();
    std::fputs("#!/bin/sh\nexit 0\n", file);
    std::fclose(file);
    const char* path = std::getenv("PATH");
    if (chmod(opener.c_str(), 0700) != 0 ||
        setenv("PATH", (bin + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1) != 0)
        std::abort();
}

const std::string& DocumentFolder()
{
    static const std::string folder = [] {
        std::string made = HalvaneFuzz::MakeFuzzFolder("halvane-fuzz-model");
        UseStandInOpener(made);
        return made;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = DocumentFolder() + "model.velum";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written)
        return 0;

    Orvex::CoreUtilities::CMemMessageLog log;
    OrvexTest::CManualTimerProvider timers;
    OrvexTest::CQueueInvoker invoker;
    {
        Orvex::AppEngine::CSkinModel model(&timers, &invoker);
        HalvaneFuzz::CFolderConfinedParser parser(&log, DocumentFolder());
        Orvex::AppEngine::CSkinModelFactory factory(&log, &parser, &model, nullptr);
        factory.SetScriptEngineFactory(nullptr);
        factory.ParseModel(path.c_str(), true);
    }
    invoker.DropAll();
    return 0;
}
