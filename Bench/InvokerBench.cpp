#include "Orvex/Core/ICommand.h"
#include "Orvex/System/CSingleThreadInvoker.h"
#include "Orvex/System/CThreadInvokerSerializer.h"
#include "Orvex/System/GUI/CMainThreadInvoker.h"
#include "Platform/Windowing/WindowSystem.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace
{

class CCountingCommand : public Orvex::Core::ICommand
{
public:
    void Execute() override { benchmark::DoNotOptimize(++m_count); }

private:
    std::int64_t m_count = 0;
};

// One synchronous hand-over to the invoker's own thread and back: the cost of
// a proxy call into a model object owned by a worker thread.
void BM_SingleThreadInvokerInvoke(benchmark::State& state)
{
    Orvex::System::CSingleThreadInvoker invoker(0.5f);
    CCountingCommand command;
    for (auto _ : state)
        invoker.Invoke(&command, false);
    state.SetItemsProcessed(state.iterations());
}

// Fire-and-forget posts: each waits only for the previous command.
void BM_SingleThreadInvokerInvokeAsync(benchmark::State& state)
{
    Orvex::System::CSingleThreadInvoker invoker(0.5f);
    CCountingCommand command;
    for (auto _ : state)
        invoker.InvokeAsync(&command, false);
    invoker.Invoke(nullptr, false);
    state.SetItemsProcessed(state.iterations());
}

// A thread that pumps its message queue, with a main-thread invoker bound to it.
class CPumpingThread
{
public:
    CPumpingThread()
        : m_thread([this] {
              auto& windows = Platform::Windowing::WindowSystem::Instance();
              m_invoker.BindToCurrentThread();
              m_ready = true;
              Platform::Windowing::Message message;
              while (windows.GetNext(message))
                  windows.Dispatch(message);
              m_invoker.DropPendingCommands();
              windows.EndQueue();
          })
    {
        while (!m_ready.load())
            std::this_thread::yield();
    }

    ~CPumpingThread()
    {
        class CQuit : public Orvex::Core::ICommand
        {
        public:
            void Execute() override { Platform::Windowing::WindowSystem::Instance().PostQuit(0); }
        } quit;
        m_invoker.Invoke(&quit, false);
        m_thread.join();
    }

    Orvex::GUI::CMainThreadInvoker& Invoker() { return m_invoker; }

private:
    Orvex::GUI::CMainThreadInvoker m_invoker;
    std::atomic<bool> m_ready{false};
    std::thread m_thread;
};

// A synchronous send through a window invoker to a pumping GUI thread.
void BM_WindowInvokerInvoke(benchmark::State& state)
{
    CPumpingThread gui;
    CCountingCommand command;
    for (auto _ : state)
        gui.Invoker().Invoke(&command, false);
    state.SetItemsProcessed(state.iterations());
}

// A burst of posts through a serializer over a window invoker: one flush per
// burst on the GUI thread.
void BM_SerializerBurst(benchmark::State& state)
{
    const auto burst = static_cast<int>(state.range(0));
    CPumpingThread gui;
    Orvex::System::CThreadInvokerSerializer serializer(&gui.Invoker(), nullptr, 50);
    serializer.Start();
    CCountingCommand command;
    class CFlag : public Orvex::Core::ICommand
    {
    public:
        void Execute() override { raised.store(true); }
        std::atomic<bool> raised{false};
    } flushed;
    for (auto _ : state)
    {
        for (int i = 0; i < burst; ++i)
            serializer.InvokeAsync(&command, false);
        // Posts run in order, so the flag goes up after the flush. (A send
        // would not do: sent messages overtake posted ones.)
        flushed.raised.store(false);
        gui.Invoker().InvokeAsync(&flushed, false);
        while (!flushed.raised.load())
            std::this_thread::yield();
    }
    serializer.Stop();
    state.SetItemsProcessed(state.iterations() * burst);
}

} // namespace

BENCHMARK(BM_SingleThreadInvokerInvoke)->UseRealTime();
BENCHMARK(BM_SingleThreadInvokerInvokeAsync)->UseRealTime();
BENCHMARK(BM_WindowInvokerInvoke)->UseRealTime();
BENCHMARK(BM_SerializerBurst)->Arg(1)->Arg(100)->UseRealTime();
