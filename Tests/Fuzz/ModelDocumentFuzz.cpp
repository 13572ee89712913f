// libFuzzer entry for the model factory: each input is written as a file in
// a temporary folder and read by ParseModel with the pre-parse into a skin
// model on manual timers and an invoker that drops what is posted to it,
// without a script engine. The folder also holds a worker file; worker
// models run on threads of their own, joined when the input's model goes.
// The parsers (the workers' and collection items' too) refuse every file outside that folder, so
// inputs cannot read the machine, and xdg-open is a stand-in. Seeds:
// Tests/Data/fuzz/FuzzModelDocument.
#include "FolderConfinedParser.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Support/TimerTestDoubles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace
{

// The worker file that seeds name.
constexpr char kWorkerDocument[] = "<MODEL id=\"worker\">\n"
                                   "  <REQUIRED_OBJECTS object_ids=\"alive;level\"/>\n"
                                   "  <PARAM id=\"level\" exposed=\"1\"/>\n"
                                   "  <COLLECTION id=\"c\" count=\"2\"><PARAM id=\"$item_id$.x\"/></COLLECTION>\n"
                                   "</MODEL>\n";

bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    return written;
}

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
        WriteFile(made + "worker.velum", reinterpret_cast<const uint8_t*>(kWorkerDocument), sizeof kWorkerDocument - 1);
        UseStandInOpener(made);
        return made;
    }();
    return folder;
}

Orvex::AppEngine::CSkinParser* MakeConfinedParser(Orvex::Core::IMessageLog* log)
{
    return new HalvaneFuzz::CFolderConfinedParser(log, DocumentFolder());
}

// The model's invoker, the fuzzing thread being the model's thread. What is
// posted to it (by worker threads too) is kept and dropped after the input,
// never run; a synchronous call from another thread cannot run and fails.
class CDroppingInvoker : public Orvex::System::IThreadInvoker
{
public:
    ~CDroppingInvoker() override { DropAll(); }

    bool Invoke(Orvex::Core::ICommand* command, bool deleteAfter) override
    {
        if (command == nullptr || !IsCurrentThread())
            return false;
        command->Execute();
        if (deleteAfter)
            delete command;
        return true;
    }

    bool InvokeAsync(Orvex::Core::ICommand* command, bool deleteAfter) override
    {
        if (command == nullptr)
            return false;
        const std::lock_guard<std::mutex> lock(m_lock);
        m_posted.emplace_back(command, deleteAfter);
        return true;
    }

    bool IsCurrentThread() override { return std::this_thread::get_id() == m_thread; }

    void DropAll()
    {
        std::deque<std::pair<Orvex::Core::ICommand*, bool>> posted;
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            posted.swap(m_posted);
        }
        for (const auto& item : posted)
        {
            if (item.second)
                delete item.first;
        }
    }

private:
    const std::thread::id m_thread = std::this_thread::get_id();
    std::mutex m_lock;
    std::deque<std::pair<Orvex::Core::ICommand*, bool>> m_posted;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Orvex::AppEngine::CSkinModelFactory::SetParserMaker(&MakeConfinedParser);
    const std::string path = DocumentFolder() + "model.velum";
    if (!WriteFile(path, data, size))
        return 0;

    Orvex::CoreUtilities::CMemMessageLog log;
    OrvexTest::CManualTimerProvider timers;
    CDroppingInvoker invoker;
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
