#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "Orvex/AppEngine/ModelFactory/ModelFactoryText.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinModel/CWorkerSkinModel.h"
#include "Orvex/AppEngine/SkinModel/IAppScriptEngine.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/System/CEvent.h"
#include "Orvex/System/CMessageLoop.h"
#include "Orvex/System/CServingWait.h"

#include <angelscript.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <utility>

namespace Orvex::AppEngine
{

namespace
{

using Attributes = Containers::IConstNamedAttributes;

constexpr char kParsingFailed[] = "Fatal error: model parsing failed";

void Log(Core::IMessageLog* log, int type, const char* text)
{
    if (log != nullptr)
        log->LogMessage(type, text, 0);
}

// The worker models being built on this thread, one per WORKER_MODEL
// handler still running: a worker's file is read inside the handler that
// declares it, so this counts how deep the current one nests, whatever
// chain of files, includes or collection items led there.
thread_local int t_workerNesting = 0;
// The worker models built below the current top-level one.
thread_local int t_nestedWorkers = 0;

class CWorkerNestingLevel
{
public:
    CWorkerNestingLevel() { ++t_workerNesting; }
    ~CWorkerNestingLevel() { --t_workerNesting; }
    CWorkerNestingLevel(const CWorkerNestingLevel&) = delete;
    CWorkerNestingLevel& operator=(const CWorkerNestingLevel&) = delete;
};

// While the declaring thread builds a worker's model, the worker's thread
// runs only the synchronous calls made to it (proxies attaching): its timers
// and posted work wait, so nothing runs there against objects that are still
// being made and connected (a TIMER's event would fire while a trigger
// connects to it).
class CWorkerThreadHold
{
    class CHold : public Core::ICommand
    {
    public:
        explicit CHold(std::shared_ptr<System::CEvent> released) : m_released(std::move(released)) {}
        void Execute() override { System::CServingWait::Wait(*m_released); }

    private:
        std::shared_ptr<System::CEvent> m_released;
    };

public:
    explicit CWorkerThreadHold(System::CMessageLoop& loop) : m_released(std::make_shared<System::CEvent>(false))
    {
        loop.InvokeAsync(new CHold(m_released), true);
    }
    ~CWorkerThreadHold() { Release(); }
    CWorkerThreadHold(const CWorkerThreadHold&) = delete;
    CWorkerThreadHold& operator=(const CWorkerThreadHold&) = delete;

    // Before the worker's loop is stopped, or it would wait for ever.
    void Release() { m_released->Set(); }

private:
    std::shared_ptr<System::CEvent> m_released;
};

// A worker model as its declaring model owns it. The post-build command
// reaches the worker through the shared slot, which empties when the model
// lets the worker go: a model cleared before the build that would start its
// worker ran (a reading that failed half-way, then another) must not have
// that worker started.
class CDeclaredWorker : public Core::IDisconnect
{
    // The last thing the worker's thread runs. Its model's scripts ran there,
    // so the script library's data for that thread is released on it; then
    // the loop ends after this command, and nothing queued behind it runs a
    // script again.
    class CEndThread : public Core::ICommand
    {
    public:
        explicit CEndThread(System::CMessageLoop& loop) : m_loop(loop) {}
        void Execute() override
        {
            AngelScript::asThreadCleanup();
            m_loop.Stop();
        }

    private:
        System::CMessageLoop& m_loop;
    };

public:
    explicit CDeclaredWorker(std::unique_ptr<CWorkerSkinModel> worker)
        : m_worker(std::move(worker)), m_slot(std::make_shared<CWorkerSkinModel*>(m_worker.get()))
    {
    }
    ~CDeclaredWorker() override
    {
        *m_slot = nullptr;
        CEndThread end(m_worker->GetLoop());
        m_worker->GetLoop().Invoke(&end, false);
    }
    CDeclaredWorker(const CDeclaredWorker&) = delete;
    CDeclaredWorker& operator=(const CDeclaredWorker&) = delete;

    void Disconnect() override { m_worker->Disconnect(); }
    const std::shared_ptr<CWorkerSkinModel*>& GetSlot() const { return m_slot; }

private:
    std::unique_ptr<CWorkerSkinModel> m_worker;
    std::shared_ptr<CWorkerSkinModel*> m_slot;
};

} // namespace

void CSkinModelFactory::RegisterScriptHandlers()
{
    m_parser->RegisterStartElementHandler("SCRIPT", this, &CSkinModelFactory::StartScript);
    m_parser->RegisterStartElementHandler("SCRIPT_OBJECT_CLASS", this, &CSkinModelFactory::StartScriptObjectClass);
    m_parser->RegisterStartElementHandler("WORKER_MODEL", this, &CSkinModelFactory::StartWorkerModel);
}

std::string CSkinModelFactory::NextScriptSectionName(const char* path)
{
    const std::string source = path != nullptr ? path : "";
    return source + "#" + std::to_string(++m_scriptSources[source]);
}

bool CSkinModelFactory::StartScript(const Attributes& attributes)
{
    const char* src = attributes.GetAttribute("src");
    const char* script = attributes.GetAttribute("script");
    if (src == nullptr && script == nullptr)
    {
        Log(m_log, Core::IMessageLog::kError, "SCRIPT: missing mandatory src attribute.");
        return false;
    }
    IAppScriptEngine* engine = GetScriptEngine();
    if (engine == nullptr)
    {
        Log(m_log, Core::IMessageLog::kWarning, "SCRIPT: current engine does not supports scripts.");
        return false;
    }
    // An item's sections would be added once per item to the one engine of
    // the parent model.
    if (m_parentModel != nullptr)
    {
        Log(m_log, Core::IMessageLog::kError, "cannot use SCRIPT tag inside of a collection - tag is ignored.");
        return false;
    }
    AddIdList(attributes.GetAttribute("requires"), GetExposedIds());

    if (!IsEmptyText(script))
    {
        // The offset makes the engine report errors at the document's lines.
        return engine->AddSectionFromMemory(NextScriptSectionName(m_parser->GetCurrentFile()).c_str(), script, m_log,
                                            m_parser->GetLineNumber() - 1);
    }
    if (IsEmptyText(src))
        return true;
    Core::CCharString path;
    path.Attach(attributes.GetPathValue("src", m_parser->GetCurrentFolder()));
    if (!attributes.IsTrue("preprocess"))
        return engine->AddSectionFromFile(path.GetString(), m_log);

    std::unique_ptr<char[]> text;
    // A file that cannot be read is reported and skipped.
    if (!LoadTextFile(path.GetString(), text, m_log))
        return true;
    char* expanded = nullptr;
    m_parser->ExpandText(text != nullptr ? text.get() : "", &expanded);
    const std::unique_ptr<char[]> expandedText(expanded);
    return engine->AddSectionFromMemory(NextScriptSectionName(path.GetString()).c_str(),
                                        expandedText != nullptr ? expandedText.get() : "", m_log, 0);
}

bool CSkinModelFactory::StartScriptObjectClass(const Attributes& attributes)
{
    // Checked before the engine is asked, so that nothing half-given reaches it.
    for (const char* name : {"object_id", "class_name"})
    {
        if (IsEmptyText(attributes.GetAttribute(name)))
        {
            const std::string message = std::string("SCRIPT_OBJECT_CLASS: missing mandatory ") + name + " attribute.";
            Log(m_log, Core::IMessageLog::kError, message.c_str());
            return false;
        }
    }
    IAppScriptEngine* engine = GetScriptEngine();
    if (engine == nullptr)
    {
        Log(m_log, Core::IMessageLog::kWarning, "SCRIPT_OBJECT_CLASS: current engine does not support scripts.");
        return false;
    }
    return engine->SetObjectClass(attributes.GetAttribute("object_id"), attributes.GetAttribute("class_name"));
}

bool CSkinModelFactory::ImportModels(const char* ids, ISkinModel& worker)
{
    const std::string list = ids != nullptr ? ids : "";
    std::size_t start = 0;
    while (start < list.size())
    {
        const std::size_t end = std::min(list.find(';', start), list.size());
        const std::string id = list.substr(start, end - start);
        start = end + 1;
        // A trailing or doubled ';' names nothing.
        if (id.empty())
            continue;
        Runtime::IDynamicObject* object = FindObject(id.c_str());
        if (object == nullptr)
        {
            ReportMissingModelObject(m_log, id.c_str());
            return false;
        }
        auto* source = static_cast<ISkinModel*>(object->GetObject(Runtime::GUIDs::TypeGUID::ISkinModel));
        if (source == nullptr)
        {
            ReportWrongModelObjectType(m_log, id.c_str(), "model");
            return false;
        }
        if (!ExposeNamedObjectsMT(worker, *source, &worker.GetRequiredObjects()))
            return false;
    }
    return true;
}

bool CSkinModelFactory::StartWorkerModel(const Attributes& attributes)
{
    // Queued by the declaring factory: the worker's model comes alive on its
    // own thread only once the declaring model is complete and linked.
    class CWorkerModelPostBuildCommand : public Core::TIReturnCommand<bool>
    {
    public:
        explicit CWorkerModelPostBuildCommand(std::shared_ptr<CWorkerSkinModel*> worker) : m_worker(std::move(worker))
        {
        }
        bool Execute() override
        {
            if (*m_worker != nullptr)
                (*m_worker)->Start();
            return true;
        }

    private:
        std::shared_ptr<CWorkerSkinModel*> m_worker;
    };

    if (IsEmptyText(attributes.GetAttribute("src")))
    {
        Log(m_log, Core::IMessageLog::kError, "cannot create worker model, src field is empty");
        return false;
    }
    if (t_workerNesting == 0)
        t_nestedWorkers = 0;
    else
        ++t_nestedWorkers;
    if (t_workerNesting >= kMaxWorkerNesting || t_nestedWorkers > kMaxNestedWorkers)
    {
        Log(m_log, Core::IMessageLog::kError, "cannot create worker model, nesting limit reached");
        return false;
    }
    const CWorkerNestingLevel level;
    Core::CCharString path;
    path.Attach(attributes.GetPathValue("src", m_parser->GetCurrentFolder()));

    auto worker = std::make_unique<CWorkerSkinModel>();
    // Proxies attach on the worker's thread, so it runs before anything is
    // read, held to those calls while its model is built; the model stays
    // disabled until started.
    if (!worker->StartLoop())
    {
        Log(m_log, Core::IMessageLog::kError, "cannot create worker model, no thread could be started");
        return true;
    }
    CSkinModel& workerModel = worker->GetModel();
    workerModel.SetMessageLog(m_log);
    CWorkerThreadHold hold(worker->GetLoop());
    {
        const std::unique_ptr<CSkinParser> parser = MakeParser(m_log);
        CSkinModelFactory factory(m_log, parser.get(), &workerModel, nullptr);
        // The engine factory that the owner chose for this model serves its
        // workers too (none when the owner switched scripts off).
        IAppScriptEngineFactory* engines = GetModelInUse().SetScriptEngineFactory(nullptr);
        GetModelInUse().SetScriptEngineFactory(engines);
        factory.SetScriptEngineFactory(engines);
        factory.SetEnableAfterBuild(false);

        bool built = factory.PreParseModel(path.GetString());
        if (!built)
            Log(m_log, Core::IMessageLog::kError, kParsingFailed);
        else
            built = ImportModels(attributes.GetAttribute("imported_models"), workerModel);
        // ParseModel logs its own failure.
        built = built && factory.ParseModel(path.GetString(), true);
        workerModel.SetMessageLog(nullptr);
        hold.Release();
        if (built)
        {
            if (const char* id = attributes.GetAttribute("id"))
                workerModel.SetName(id);
            auto* declared = new CDeclaredWorker(std::move(worker));
            m_model->AddConnection(declared, true);
            ExposeNamedObjectsMT(*m_model, workerModel, GetRequiredIds());
            AddPostBuildCommand(new CWorkerModelPostBuildCommand(declared->GetSlot()));
        }
    }
    // A worker that failed goes here (one that succeeded was handed over),
    // its thread stopped and joined.
    worker.reset();
    return true;
}

} // namespace Orvex::AppEngine
