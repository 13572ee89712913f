// Model scripts against native code: a parameter written from script through
// its proxy (`p += 0.1`) against SetValue in C++, and a script write whose
// value-changed event runs 1 or 8 script handlers against the same write with
// as many C++ commands connected. Each benchmark times the native form in the
// same run and reports the script's cost as a ratio.
#include "Orvex/AngelScriptEngine/IASScript.h"
#include "Orvex/AppEngineAngelScript/CASAppScriptEngine.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TTypeTraits.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// The native counterpart of the script's Handler: one increment per call, passed through
// DoNotOptimize so that the compiler cannot drop the work.
class CCountingCommand : public Orvex::Core::ICommand
{
public:
    void Execute() override { benchmark::DoNotOptimize(++m_count); }

private:
    std::int64_t m_count = 0;
};

// One parameter p with its value-changed event "changed", seen by one model
// script engine; the snippet is compiled once.
class CModelFixture
{
public:
    // Builds the whole model up front so that a benchmark times only Script().Execute. A failed
    // step aborts the process, since a run without a working script would give a meaningless
    // ratio.
    CModelFixture(int handlers, const char* snippet)
    {
        // The benchmarks add 0.1 on every iteration without resetting p. With clamping on, the
        // value could stop at a limit and later writes would no longer change it.
        m_param.SetClamp(false);
        const Orvex::DataModel::CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
        m_objects.AddObject("p", builder.CreateParamObject(&m_param, false, 0), 1);
        auto* event = new Orvex::Runtime::CDynamicObject();
        // Exposes the event inside m_param itself by address, so handlers that the script attaches
        // to "changed" hang on the same event that a write to p raises.
        event->AddInterface<Orvex::Core::IEventProvider>(
            &m_param.GetValueChangedEvent(), 0, Orvex::Runtime::TTypeTraits<Orvex::Core::IEventProvider>::GetGUID());
        m_objects.AddObject("changed", event, 1);
        // The handler count is turned into script text: for 2, the body of Attach holds "changed
        // += Handler;" twice, so one function is attached twice. For 0 the body is empty.
        std::string section = "int runs = 0;\nvoid Handler() { runs++; }\nvoid Attach() {\n";
        for (int i = 0; i < handlers; ++i)
            section += "changed += Handler;\n";
        section += "}\n";
        // The || chain runs the steps in order and stops at the first failure. The objects enter
        // the model before the section that names "changed" is added, and Attach can be called
        // only once Build has compiled it. It runs here, outside the timing.
        if (!m_engine.Init() || !m_engine.PreCompile(m_objects, nullptr) || !m_engine.BuildScriptModel(m_objects) ||
            !m_engine.AddSectionFromMemory("bench", section.c_str(), nullptr, 0) || !m_engine.Build(nullptr) ||
            !m_engine.GetEngine().Execute("Attach();", nullptr))
            std::abort();
        m_script.reset(m_engine.GetEngine().CompileFunction(snippet, nullptr));
        if (m_script == nullptr)
            std::abort();
    }
    // The body of a destructor runs before the members are destroyed, so the script is released
    // explicitly; otherwise it would still be alive when the engine disconnects.
    ~CModelFixture()
    {
        m_script.reset();
        m_engine.Disconnect();
    }

    Orvex::AngelScriptEngine::IASScript& Script() { return *m_script; }
    Orvex::DataModel::Objects::CCaptureParam& Param() { return m_param; }

private:
    // Declared first and so destroyed last: m_objects holds objects made from this parameter and
    // the address of its event.
    Orvex::DataModel::Objects::CCaptureParam m_param;
    Orvex::Runtime::CDynamicObjectsDictionary m_objects;
    Orvex::AppEngineAngelScript::CASAppScriptEngine m_engine;
    std::unique_ptr<Orvex::AngelScriptEngine::IASScript> m_script;
};

// Takes the total times of both loops, which must have run state.iterations() times each. For 1000
// iterations, 200000 ns of script and 20000 ns native give 200, 20 and a ratio of 10. A native
// time of zero reports 0 instead of dividing.
void Report(benchmark::State& state, double scriptNs, double nativeNs)
{
    const double iterations = static_cast<double>(state.iterations());
    state.counters["script_ns"] = scriptNs / iterations;
    state.counters["native_ns"] = nativeNs / iterations;
    state.counters["ratio"] = nativeNs > 0 ? scriptNs / nativeNs : 0.0;
}

// Called after the state loop has ended, so the native work adds nothing to the time the library
// reports. The callable is a template parameter, which lets the compiler inline it.
template <typename Native>
double NativeNanoseconds(std::int64_t iterations, Native native)
{
    const auto start = Clock::now();
    for (std::int64_t i = 0; i < iterations; ++i)
        native();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void ScriptParamAddAssign(benchmark::State& state)
{
    CModelFixture model(0, "p += 0.1;");
    const auto start = Clock::now();
    for (auto _ : state)
        model.Script().Execute(nullptr);
    const double scriptNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    // The native loop goes on with the same parameter, from the value the script left; with no
    // handlers attached, nothing of the script runs on these writes.
    Orvex::DataModel::Objects::CCaptureParam& param = model.Param();
    Report(state, scriptNs,
           NativeNanoseconds(state.iterations(), [&param] { param.SetValue(param.GetValue() + 0.1); }));
}

void ScriptNotification(benchmark::State& state)
{
    const int handlers = static_cast<int>(state.range(0));
    CModelFixture model(handlers, "p += 0.1;");
    const auto start = Clock::now();
    for (auto _ : state)
        model.Script().Execute(nullptr);
    const double scriptNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count();

    // The native form: the same write, with as many C++ commands on the event.
    Orvex::DataModel::Objects::CCaptureParam param;
    // A separate parameter is needed because the model's own one still has the script handlers
    // attached, and native writes to it would run them too.
    param.SetClamp(false);
    // Sized once and never grown, so the addresses given to Connect stay valid.
    std::vector<CCountingCommand> commands(static_cast<std::size_t>(handlers));
    for (CCountingCommand& command : commands)
        param.GetValueChangedEvent().Connect(&command);
    Report(state, scriptNs,
           NativeNanoseconds(state.iterations(), [&param] { param.SetValue(param.GetValue() + 0.1); }));
    // The commands are destroyed before param, so they are taken off its event while they still
    // exist.
    for (CCountingCommand& command : commands)
        param.GetValueChangedEvent().DisconnectAll(&command);
}

} // namespace

BENCHMARK(ScriptParamAddAssign);
BENCHMARK(ScriptNotification)->Arg(1)->Arg(8);
