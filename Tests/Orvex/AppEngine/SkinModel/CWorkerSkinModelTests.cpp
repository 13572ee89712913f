/*
 * Runs a skin model on a worker thread and lets it exchange parameter proxies with a model that
 * lives on a window's thread. Objects are exposed in both directions before the worker starts;
 * then both threads pull each other's value at once, which would hang if each waited without
 * serving the other's calls. Finally the worker is destroyed from the declaring thread while it is
 * calling into that thread. The helpers run a check on the worker's loop and look up proxies.
 */
#include "Orvex/AppEngine/SkinModel/CWorkerSkinModel.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/IProxyValueUpdate.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/System/CThread.h"
#include "Orvex/System/GUI/CGuiTestThread.h"
#include "Orvex/System/GUI/CWin32ThreadInvoker.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace
{

using Orvex::AppEngine::CSkinModel;
using Orvex::AppEngine::CWorkerSkinModel;
namespace Objects = Orvex::DataModel::Objects;
namespace TypeGUID = Orvex::Runtime::GUIDs::TypeGUID;

class CFunctionCommand : public Orvex::Core::ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> function) : m_function(std::move(function)) {}
    void Execute() override { m_function(); }

private:
    std::function<void()> m_function;
};

// The thread that declares the worker: a window invoker's thread.
class CDeclaringThread
{
public:
    // Window and invoker are both made inside Run, so they belong to the GUI thread and not to the
    // thread running the test. The invoker takes the window, which therefore has to exist first.
    CDeclaringThread()
    {
        thread.Run([this] {
            m_parent = Orvex::Testing::CTestWindow::Create();
            invoker = std::make_unique<Orvex::GUI::CWin32ThreadInvoker>(m_parent);
        });
    }
    // A Win32 window can be destroyed only by the thread that created it, so this goes through Run
    // again, and the invoker built on the window is released before it.
    ~CDeclaringThread()
    {
        thread.Run([this] {
            invoker.reset();
            Platform::Windowing::WindowSystem::Instance().DestroyWindow(m_parent);
        });
    }

    Orvex::Testing::CGuiTestThread thread;
    std::unique_ptr<Orvex::GUI::CWin32ThreadInvoker> invoker;

private:
    Platform::Windowing::WindowHandle m_parent;
};

// Null both for an unknown id and for a parameter that is no proxy, since the dynamic_cast yields
// null for an object without IProxyValueUpdate.
Orvex::DataModel::IProxyValueUpdate* FindProxy(CSkinModel& model, const char* id)
{
    Orvex::Runtime::IDynamicObject* object = model.FindObject(id);
    if (object == nullptr)
        return nullptr;
    auto* param = static_cast<Orvex::DataModel::ICaptureParam*>(object->GetObject(TypeGUID::ICaptureParam));
    return dynamic_cast<Orvex::DataModel::IProxyValueUpdate*>(param);
}

// The command and its result live in this stack frame and the result is read straight after
// Invoke, so this relies on Invoke returning only once the command has run.
bool RanOnLoop(CWorkerSkinModel& worker, const std::function<bool()>& check)
{
    bool result = false;
    CFunctionCommand command([&] { result = check(); });
    worker.GetLoop().Invoke(&command, false);
    return result;
}

TEST(CWorkerSkinModel, RunsItsModelOnItsThreadAndNeverWaitsForItsDeclarerForEver)
{
    const Orvex::Testing::CWatchdog watchdog;
    CDeclaringThread declaring;
    Objects::CMTCaptureParam host(nullptr);
    Objects::CMTCaptureParam gain(nullptr);
    host.GetEditableInfo().SetMax(1000.0);
    gain.GetEditableInfo().SetMax(1000.0);
    std::atomic<int> workerPulls{0};
    CFunctionCommand pullImported([] {});
    std::unique_ptr<CSkinModel> main;
    declaring.thread.Run([&] {
        main = std::make_unique<CSkinModel>(nullptr, declaring.invoker.get());
        main->SetName("main");
        main->AddObject("host", static_cast<Orvex::DataModel::ICaptureParam*>(&host), nullptr, 0);
        main->AddExposedObject("host", nullptr);
        main->SetEnabled(true);
    });

    auto worker = std::make_unique<CWorkerSkinModel>();
    ASSERT_TRUE(worker->StartLoop());
    CSkinModel& model = worker->GetModel();
    std::atomic<bool> enabledOnLoop{false};
    // Stays false unless the event arrives on the worker's own thread with the model already
    // enabled.
    CFunctionCommand onEnabled([&] { enabledOnLoop.store(model.IsEnabled() && worker->GetLoop().IsCurrentThread()); });
    model.GetEnabledChangedEvent().Connect(onEnabled);
    model.SetName("w");
    ASSERT_TRUE(model.AddObject("gain", static_cast<Orvex::DataModel::ICaptureParam*>(&gain), nullptr, 0));
    ASSERT_TRUE(model.AddExposedObject("gain", nullptr));
    // The imported objects are proxies made on the worker's thread.
    EXPECT_TRUE(RanOnLoop(*worker, [&] { return Orvex::AppEngine::ExposeNamedObjectsMT(model, *main, nullptr); }));
    Orvex::DataModel::IProxyValueUpdate* imported = FindProxy(model, "main.host");
    ASSERT_NE(imported, nullptr);
    EXPECT_FALSE(model.IsEnabled());

    declaring.thread.Run([&] { EXPECT_TRUE(Orvex::AppEngine::ExposeNamedObjectsMT(*main, model, nullptr)); });
    Orvex::DataModel::IProxyValueUpdate* exported = FindProxy(*main, "w.gain");
    ASSERT_NE(exported, nullptr);

    worker->Start();
    EXPECT_TRUE(RanOnLoop(*worker, [&] { return model.IsEnabled(); }));
    EXPECT_TRUE(enabledOnLoop.load());

    // Both sides pull the other's value synchronously, at the same time: the
    // worker on a timer, the declaring thread in a loop that pumps nothing.
    Orvex::Testing::CSignal pulledEnough;
    // Replaced before StartTimer gives its address to the loop, so the worker cannot be running
    // the function while it is assigned.
    pullImported = CFunctionCommand([&] {
        imported->Update();
        // fetch_add returns the count before the addition, so the signal is set once, on the 21st
        // pull.
        if (workerPulls.fetch_add(1) == 20)
            pulledEnough.Set();
    });
    worker->GetLoop().StartTimer(0, &pullImported);
    auto* exportedValue = dynamic_cast<Orvex::DataModel::ICaptureParam*>(exported);
    ASSERT_NE(exportedValue, nullptr);
    declaring.thread.Run([&] {
        for (int i = 0; i < 200; ++i)
        {
            host.SetValue(i);
            exported->Update();
            exportedValue->SetValue(i);
            (void)exportedValue->GetValue();
        }
    });
    pulledEnough.Wait();
    worker->GetLoop().StopTimer(&pullImported, false);

    // Disconnect and destruction from the declaring thread, the second while
    // the worker waits in a call to that thread.
    Orvex::Testing::CSignal inPull;
    CFunctionCommand readHost([&] { (void)host.GetValue(); });
    CFunctionCommand lastPull([&] {
        inPull.Set();
        declaring.invoker->Invoke(&readHost, false);
    });
    declaring.thread.Run([&] {
        worker->Disconnect();
        EXPECT_FALSE(model.IsEnabled());
        EXPECT_TRUE(worker->GetLoop().IsStarted()) << "the thread lives on";
        main->Clear();
        // The worker sets inPull just before it calls back into this thread, which is busy in this
        // function and not idle in its message loop. The reset below has to finish all the same.
        worker->GetLoop().InvokeAsync(&lastPull, false);
        inPull.Wait();
        worker.reset();
        main.reset();
    });
}

} // namespace
