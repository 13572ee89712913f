// Proxies between real threads: the target's side on a dedicated thread or a
// second GUI thread, the consumer on a GUI thread with a window invoker.
// Meant for ThreadSanitizer (make tsan) as much as for the sanitizers of the
// regular build: the checks are that nothing races, nothing deadlocks, and
// the consumer ends with the target's last state.
#include "Orvex/DataModelProxies/CaptureProxyKinds.h"

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CConstActionMTProxy.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/System/CSingleThreadInvoker.h"
#include "Orvex/System/GUI/CGuiTestThread.h"
#include "Orvex/System/GUI/CWin32ThreadInvoker.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Orvex/DataModel/CaptureTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

using namespace Orvex::DataModel;
using Orvex::GUI::CWin32ThreadInvoker;
using Orvex::Testing::CGuiTestThread;
using Orvex::Testing::CTestWindow;
using Orvex::Testing::CWatchdog;
using OrvexTest::CaptureTest::CCountingCommand;
namespace W = Platform::Windowing;

// CSingleThreadInvoker serves one client thread at a time; here the writer
// and the consumer both call it, so their calls take turns.
class CSharedClientInvoker : public Orvex::System::IThreadInvoker
{
public:
    explicit CSharedClientInvoker(Orvex::System::IThreadInvoker& invoker) : m_invoker(invoker) {}

    bool Invoke(Orvex::Core::ICommand* command, bool deleteAfter) override
    {
        if (m_invoker.IsCurrentThread())
            return m_invoker.Invoke(command, deleteAfter);
        std::lock_guard<std::mutex> turn(m_turn);
        return m_invoker.Invoke(command, deleteAfter);
    }
    bool InvokeAsync(Orvex::Core::ICommand* command, bool deleteAfter) override
    {
        std::lock_guard<std::mutex> turn(m_turn);
        return m_invoker.InvokeAsync(command, deleteAfter);
    }
    bool IsCurrentThread() override { return m_invoker.IsCurrentThread(); }

private:
    Orvex::System::IThreadInvoker& m_invoker;
    std::mutex m_turn;
};

// A GUI thread with a window invoker under a parent window.
class CGuiSide
{
public:
    CGuiSide()
    {
        thread.Run([this] {
            m_parent = CTestWindow::Create();
            invoker = std::make_unique<CWin32ThreadInvoker>(m_parent);
        });
    }

    ~CGuiSide()
    {
        thread.Run([this] {
            invoker.reset();
            W::WindowSystem::Instance().DestroyWindow(m_parent);
        });
    }

    CGuiTestThread thread;
    std::unique_ptr<CWin32ThreadInvoker> invoker;

private:
    W::WindowHandle m_parent;
};

class CWriteCommand : public Orvex::Core::ICommand
{
public:
    explicit CWriteCommand(Objects::CMTCaptureParam& param) : m_param(param) {}
    void Execute() override { m_param.SetValue(value); }
    double value = 0.0;

private:
    Objects::CMTCaptureParam& m_param;
};

TEST(ProxyThreading, ConsumerFollowsATargetWrittenInALoop)
{
    CWatchdog watchdog;
    Objects::CMTCaptureParam target(nullptr);
    target.GetEditableInfo().SetMax(1000.0);
    Orvex::System::CSingleThreadInvoker targetThread(0.5f);
    CSharedClientInvoker attach(targetThread);
    CGuiSide gui;

    std::unique_ptr<CCaptureParamMTProxy> kept;
    std::atomic<int> notified{0};
    CCountingCommand listener;
    gui.thread.Run([&] {
        kept = std::make_unique<CCaptureParamMTProxy>(&target, gui.invoker.get(), &attach);
        listener.action = [&] {
            (void)kept->GetValue();
            notified.fetch_add(1);
        };
        kept->GetValueChangedEvent().Connect(listener);
    });

    CWriteCommand write(target);
    for (int i = 1; i <= 600; ++i)
    {
        write.value = i;
        attach.Invoke(&write, false);
        if (i % 50 == 0)
        {
            // Proxies that go while their updates are still queued.
            gui.thread.Post([&] {
                auto passing = std::make_unique<CConstCaptureParamMTProxy>(&target, gui.invoker.get(), &attach);
                (void)passing->GetValue();
            });
        }
        if (i % 100 == 0)
            gui.thread.Post([&, i] { kept->SetValue(i + 0.5); });
    }
    // The consumer's own writes posted above land first.
    gui.thread.Run([] {});
    write.value = 777.0;
    attach.Invoke(&write, false);

    // Messages run in order: by the time this runs, every update was queued.
    const double seen = gui.thread.Run([&] {
        (void)kept->GetValue();
        return kept->GetValue();
    });
    EXPECT_EQ(seen, 777.0);
    EXPECT_GT(notified.load(), 0);
    gui.thread.Run([&] { kept.reset(); });
}

TEST(ProxyThreading, EnabledChangesDuringTheConsumersUpdateComplete)
{
    CWatchdog watchdog;
    CGuiSide actionSide;
    CGuiSide consumer;
    CCountingCommand body;
    Objects::CAction action(&body, false);

    std::unique_ptr<Objects::CConstActionMTProxy> proxy;
    consumer.thread.Run([&] {
        proxy = std::make_unique<Objects::CConstActionMTProxy>(action, consumer.invoker.get(), *actionSide.invoker);
    });

    std::atomic<bool> toggling{true};
    actionSide.thread.Post([&] {
        for (int i = 0; i < 200; ++i)
            action.SetEnabled(i % 2 == 0);
        action.SetEnabled(false);
        toggling.store(false);
    });
    std::atomic<int> rounds{0};
    while (toggling.load())
    {
        consumer.thread.Run([&] {
            proxy->Update();
            proxy->Execute();
        });
        rounds.fetch_add(1);
    }
    const bool enabled = consumer.thread.Run([&] {
        proxy->Update();
        return proxy->IsEnabled();
    });
    EXPECT_FALSE(enabled);
    consumer.thread.Run([&] { proxy.reset(); });
    EXPECT_GT(rounds.load(), 0);
}

} // namespace
