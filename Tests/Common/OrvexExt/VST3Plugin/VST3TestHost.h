#pragma once

// A VST3 host as the module tests need one: it loads a bundle, takes its
// factory and makes instances, and drives them as hosts do, with a main
// thread of its own (that runs the host's work and asks getParamNormalized
// every 10 ms) and the test's thread as the audio thread. It speaks to the
// player through Vst3.h and the layer's helpers alone.
#include "Platform/OS/PluginModule.h"
#include "Platform/PluginFormats/Vst3.h"
#include "Platform/PluginFormats/Vst3FObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace OrvexTest::VST3Plugin
{

// The host's component handler: every call with the thread it came on.
class CTestHostHandler : public Steinberg::FObject, public Steinberg::Vst::IComponentHandler
{
public:
    struct Call
    {
        std::string name;
        Steinberg::int32 flags;
        std::thread::id thread;
    };

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (obj != nullptr && Steinberg::Vst::IComponentHandler::iid.equals(iid))
            return Steinberg::ReturnInterface(static_cast<Steinberg::Vst::IComponentHandler*>(this), obj);
        return FObject::queryInterface(iid, obj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return FObject::release(); }
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override { return Record("begin", 0); }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override
    {
        return Record("perform", 0);
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { return Record("end", 0); }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        return Record("restart", flags);
    }

    std::vector<Call> Calls()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    void Clear()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }
    // Waits (bounded) until a restart with the flags arrived.
    bool WaitForRestart(Steinberg::int32 flags, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, timeout, [&] {
            for (const Call& call : m_calls)
                if (call.name == "restart" && call.flags == flags)
                    return true;
            return false;
        });
    }

private:
    Steinberg::tresult Record(const char* name, Steinberg::int32 flags)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_calls.push_back(Call{name, flags, std::this_thread::get_id()});
        }
        m_arrived.notify_all();
        return Steinberg::kResultOk;
    }

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<Call> m_calls;
};

// The host's main thread: runs the work handed to it, and between work asks
// the controller it polls for a parameter value every 10 ms.
class CTestHostMainThread
{
public:
    CTestHostMainThread() : m_thread([this] { Run(); }) {}
    ~CTestHostMainThread() { Stop(); }

    // Ends the thread (and with it its thread data); no Call after it.
    void Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Runs work on the main thread and waits for it (bounded).
    template <typename TWork>
    auto Call(TWork work) -> decltype(work())
    {
        using Result = decltype(work());
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
        std::future<Result> done = task->get_future();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_work.push_back([task] { (*task)(); });
        }
        m_wake.notify_all();
        EXPECT_EQ(std::future_status::ready, done.wait_for(std::chrono::seconds(30)));
        return done.get();
    }

    // The controller the 10 ms poll asks (null: no poll).
    void Poll(Steinberg::Vst::IEditController* controller) { m_polled.store(controller); }
    std::thread::id Id() const { return m_thread.get_id(); }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop)
        {
            m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_stop || !m_work.empty(); });
            while (!m_work.empty())
            {
                std::function<void()> work = std::move(m_work.front());
                m_work.pop_front();
                lock.unlock();
                work();
                lock.lock();
            }
            if (Steinberg::Vst::IEditController* controller = m_polled.load())
            {
                lock.unlock();
                controller->getParamNormalized(0);
                lock.lock();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    std::atomic<Steinberg::Vst::IEditController*> m_polled{nullptr};
    bool m_stop = false;
    std::thread m_thread;
};

// A loaded bundle and its factory; freed with the object.
class CTestHostModule
{
public:
    explicit CTestHostModule(const std::string& bundle) : m_module(Platform::OS::LoadPluginModule(bundle.c_str()))
    {
        EXPECT_NE(m_module, nullptr) << Platform::OS::GetLastErrorText();
        if (m_module == nullptr)
            return;
        entry = reinterpret_cast<Steinberg::ModuleEntryFunc>(Platform::OS::FindPluginSymbol(m_module, "ModuleEntry"));
        exit = reinterpret_cast<Steinberg::ModuleExitFunc>(Platform::OS::FindPluginSymbol(m_module, "ModuleExit"));
        getFactory =
            reinterpret_cast<Steinberg::GetFactoryProc>(Platform::OS::FindPluginSymbol(m_module, "GetPluginFactory"));
    }
    ~CTestHostModule()
    {
        if (m_module != nullptr)
            Platform::OS::FreePluginModule(m_module);
    }
    CTestHostModule(const CTestHostModule&) = delete;
    CTestHostModule& operator=(const CTestHostModule&) = delete;

    bool IsLoaded() const { return m_module != nullptr && getFactory != nullptr; }

    Steinberg::ModuleEntryFunc entry = nullptr;
    Steinberg::ModuleExitFunc exit = nullptr;
    Steinberg::GetFactoryProc getFactory = nullptr;

private:
    void* m_module;
};

// One instance as a host holds it: the component, its processor and its
// controller.
struct CTestHostInstance
{
    ~CTestHostInstance() { Release(); }

    bool Create(Steinberg::IPluginFactory& factory)
    {
        Steinberg::PClassInfo info{};
        if (factory.getClassInfo(0, &info) != Steinberg::kResultOk)
            return false;
        void* object = nullptr;
        if (factory.createInstance(info.cid, Steinberg::Vst::IComponent::iid.toTUID(), &object) != Steinberg::kResultOk)
            return false;
        component = static_cast<Steinberg::Vst::IComponent*>(object);
        component->queryInterface(Steinberg::Vst::IAudioProcessor::iid.toTUID(), &object);
        processor = static_cast<Steinberg::Vst::IAudioProcessor*>(object);
        component->queryInterface(Steinberg::Vst::IEditController::iid.toTUID(), &object);
        controller = static_cast<Steinberg::Vst::IEditController*>(object);
        return processor != nullptr && controller != nullptr;
    }

    void Release()
    {
        if (controller != nullptr)
            controller->release();
        if (processor != nullptr)
            processor->release();
        if (component != nullptr)
            component->release();
        controller = nullptr;
        processor = nullptr;
        component = nullptr;
    }

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
};

} // namespace OrvexTest::VST3Plugin
