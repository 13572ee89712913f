/*
 * Exercises the engine wrapper with real scripts: snippets, eval and exec from inside scripts,
 * bytecode items, prepared calls, add-ons registered on demand, includes, and the change from one
 * script to the next. Most tests share the fixture's engine and log: they add sections, build the
 * module, then run a snippet against it or hold a script object made from it. Script objects and
 * script arrays belong to the engine, so they are let go before it is reset. The log keeps growing
 * during a test, which makes message counts depend on the order of the steps.
 */
#include "Orvex/AngelScriptEngine/CASCommand.h"
#include "Orvex/AngelScriptEngine/CASEngine.h"

#include "ScriptEngineFixture.h"
#include "Support/ScopedAllocationCounter.h"
#include "Support/ScopedTempFolder.h"

#include <angelscript/scriptarray.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Orvex::AngelScriptEngine::CASCommand;
using Orvex::AngelScriptEngine::CASEngine;
using Orvex::AngelScriptEngine::IASScript;
using Orvex::CoreUtilities::CMemMessageLog;

class CASEngineScriptsTest : public OrvexTest::ScriptEngineTest
{
protected:
    // Searches the whole log, so an error from an earlier step of the same test is found too. Type
    // 0 is an error; elsewhere in these tests type 1 counts warnings and type 2 what scripts
    // print.
    bool LoggedError(const std::string& part) const
    {
        for (std::int32_t i = 0; i < log.GetMessageCount(); ++i)
            if (log.GetMessageType(i) == 0 && std::string(log.GetMessageText(i)).find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_P(CASEngineScriptsTest, EvalWrapsExpressionsAndDropsOneSemicolon)
{
    struct Case
    {
        const char* text;
        bool gives3;
    };
    // eval turns an expression into a returned value after dropping one trailing semicolon. "1+2;"
    // therefore still works, while "1+2;;" keeps a semicolon inside the expression and does not
    // compile.
    const Case cases[] = {{"1+2", true}, {"1+2;", true}, {"1+2;;", false}};
    for (const Case& c : cases)
    {
        // A failed eval gives null, so the snippet tests for that before it retrieves the value;
        // the wrong case then yields false and not a script exception.
        const std::string code = std::string("any@ a = eval(\"") + c.text +
                                 "\"); int64 v = 0; return a is null ? false : (a.retrieve(v) && v == 3);";
        EXPECT_EQ(Check(code), c.gives3) << c.text;
    }
    // Only the last case fails to compile, and its message names the section that eval gives to
    // local code.
    EXPECT_TRUE(LoggedError("_LocalScript_")) << AllMessages();
}

TEST_P(CASEngineScriptsTest, EvalOfATextMentioningReturnIsCompiledUnchanged)
{
    // The letters "return" inside the name "returned" are enough for the text to count as complete
    // code. It is then not wrapped, returns no value, and the eval gives null.
    EXPECT_TRUE(Check("return eval(\"int returned = 1\") is null;"));
    EXPECT_TRUE(LoggedError("Error: ")) << AllMessages();
    // With a return of its own the text has to deliver the any object itself.
    EXPECT_TRUE(Check("any@ a = eval(\"return any(7);\"); int64 v = 0; return a.retrieve(v) && v == 7;"));
}

TEST_P(CASEngineScriptsTest, CompileReportsSyntaxErrorsInTheLocalScriptSection)
{
    // A syntax error gives the calling script a null item, not an exception, so the caller goes on
    // running.
    EXPECT_TRUE(Check("return compile(\"int x = ;\") is null;"));
    EXPECT_TRUE(LoggedError(" in _LocalScript_(")) << AllMessages();
}

TEST_P(CASEngineScriptsTest, BytecodeItemsRunAndEvaluate)
{
    // An item compiled as an expression can also be executed; its value is dropped.
    EXPECT_TRUE(Check("return exec(compileEval(\"1\"));"));
    // The other way round, an item made of statements can be evaluated but has no value to give,
    // so the result is null.
    EXPECT_TRUE(Check("return eval(compile(\"int x = 1;\")) is null;"));
    // The item is evaluated twice to show that a run does not use it up.
    EXPECT_TRUE(Check("bytecode@ b = compileEval(\"40 + 2\"); any@ a = eval(b); int64 v = 0;"
                      "return a.retrieve(v) && v == 42 && eval(b) !is null;"));
    // Two handles to one item, run through each of them: the text is printed twice, which the
    // count of type 2 messages confirms.
    EXPECT_TRUE(Check("bytecode@ b = compile(\"print(\\\"item\\\");\"); bytecode@ c = b; return exec(b) && exec(c);"));
    EXPECT_EQ(log.CountMessages(2), 2);
}

TEST_P(CASEngineScriptsTest, EvalOfAThrowingTextGivesNullAndLogsTheException)
{
    // The text compiles but reads past the end of an empty array, so this null comes from the run
    // and not from the compiler.
    EXPECT_TRUE(Check("return eval(\"array<int> empty; return any(empty[1]);\") is null;"));
    EXPECT_TRUE(LoggedError("Exception: Index out of bounds")) << AllMessages();
}

TEST_P(CASEngineScriptsTest, ExecuteToTextCopiesTheReturnedString)
{
    EXPECT_EQ(Text("return \"abc\";"), "abc");
    // Starts as a non-null address that is never read through, so the check below proves that a
    // failed run sets the pointer to null.
    char* text = reinterpret_cast<char*>(&log);
    EXPECT_FALSE(engine.ExecuteToText("throw(\"no\"); return \"abc\";", text, &log));
    EXPECT_EQ(text, nullptr);
}

TEST_P(CASEngineScriptsTest, CompileFunctionReportsTheSnippetsFirstLineAsLinePlusOne)
{
    std::unique_ptr<IASScript> script(engine.CompileFunction("int x = ;", &log, "file.cxx", 9));
    EXPECT_EQ(script, nullptr);
    EXPECT_TRUE(LoggedError(" in file.cxx(10:")) << AllMessages();
}

TEST_P(CASEngineScriptsTest, ExecFromARunningFunctionResumesItWithItsLocals)
{
    // The running function starts an exec and then an eval. The exec changes a global that the
    // eval reads, and both leave the caller's int and string locals alone.
    ASSERT_TRUE(engine.AddSectionFromMemory("main",
                                            "int shared = 0;\n"
                                            "int run() {\n"
                                            "  int local = 5; string text = \"ab\";\n"
                                            "  bool ok = exec(\"shared = 10; print(\\\"inner\\\");\");\n"
                                            "  any@ a = eval(\"shared + 1\"); int64 v = 0; a.retrieve(v);\n"
                                            "  return ok ? local + text.length() + shared + int(v) : -1;\n"
                                            "}\n",
                                            &log));
    ASSERT_TRUE(engine.Build(&log)) << AllMessages();
    int result = 0;
    ASSERT_TRUE(engine.ExecuteTyped("return run();", &result, AngelScript::asTYPEID_INT32, &log)) << AllMessages();
    // The parts are local 5, the length 2 of "ab", shared as the exec left it at 10, and the
    // evaluated shared + 1, which is 11: together 28. A failed exec would give -1.
    EXPECT_EQ(result, 5 + 2 + 10 + 11);
    EXPECT_EQ(log.CountMessages(2), 1);
}

TEST_P(CASEngineScriptsTest, TypedRunsDeliverOnlyTheAskedType)
{
    // The type a script returns is fixed when it is compiled, here double.
    std::unique_ptr<IASScript> script(engine.CompileTypedFunction("return 2.5;", AngelScript::asTYPEID_DOUBLE, &log));
    ASSERT_NE(script, nullptr);
    double value = 0;
    EXPECT_TRUE(script->ExecuteTyped(&value, AngelScript::asTYPEID_DOUBLE, &log));
    EXPECT_EQ(value, 2.5);
    float narrow = 1.0f;
    // A double is not narrowed for a caller that asks for a float: the run reports failure and
    // leaves the caller's 1.0 as it was.
    EXPECT_FALSE(script->ExecuteTyped(&narrow, AngelScript::asTYPEID_FLOAT, &log));
    EXPECT_EQ(narrow, 1.0f);
    // Without a place for the result the same script still runs and its value is dropped.
    EXPECT_TRUE(script->Execute(&log));

    std::string text;
    // For a string the target is a std::string, named by the engine's string type id.
    EXPECT_TRUE(engine.ExecuteTyped("return \"x\" + 1;", &text, engine.GetStringTypeId(), &log));
    EXPECT_EQ(text, "x1");
}

TEST_P(CASEngineScriptsTest, AScriptRunAgainAllocatesNothing)
{
    // A counter that cannot count would make the zero below meaningless.
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    ASSERT_TRUE(engine.AddSectionFromMemory("dsp",
                                            "float state = 0;\n"
                                            "void process() { for (int i = 0; i < 64; ++i)"
                                            " state = state * 0.5f + 1.0f; }\n",
                                            &log));
    ASSERT_TRUE(engine.Build(&log));
    std::unique_ptr<IASScript> script(engine.CompileFunction("process();", &log));
    ASSERT_NE(script, nullptr);
    // The first run is left out of the count, since it may still allocate what later runs use
    // again.
    ASSERT_TRUE(script->Execute(&log));
    OrvexTest::CScopedAllocationCounter counter;
    for (int i = 0; i < 10; ++i)
        script->Execute(&log);
    // Stopped before the check, so that nothing the test framework allocates is counted.
    counter.Stop();
    EXPECT_EQ(counter.Count(), 0);
}

TEST_P(CASEngineScriptsTest, PreparedCallsRunTheFunctionOnItsArgumentWithoutAllocating)
{
    // The scripts count their calls in a global, so the test can tell how often each function
    // really ran.
    ASSERT_TRUE(engine.AddSectionFromMemory("calls",
                                            "int calls = 0;\n"
                                            "void scale(array<double>& io) { ++calls; for (uint i = 0; i < io.length(); ++i)"
                                            " io[i] *= 2; }\n"
                                            "void count() { ++calls; }\n"
                                            "void fail(array<double>& io) { io[io.length()] = 1; }\n",
                                            &log));
    ASSERT_TRUE(engine.Build(&log)) << AllMessages();
    AngelScript::asIScriptEngine* scriptEngine = engine.GetScriptEngine();
    // The array comes with one reference that belongs to the test and is given back at the end.
    // The script functions take it by reference and change these very elements.
    AngelScript::CScriptArray* io = AngelScript::CScriptArray::Create(scriptEngine->GetTypeInfoByDecl("array<double>"), 2);
    ASSERT_NE(io, nullptr);
    *static_cast<double*>(io->At(0)) = 1.5;
    *static_cast<double*>(io->At(1)) = -0.25;

    // Missing functions and parameter lists that do not fit the argument.
    EXPECT_EQ(engine.PrepareCall("void missing(array<double>&)", io, &log), nullptr);
    // An argument is given for a function that takes none; in the next check a function that needs
    // one gets none. Both are refused when the call is prepared, not when it runs.
    EXPECT_EQ(engine.PrepareCall("void count()", io, &log), nullptr);
    EXPECT_EQ(engine.PrepareCall("void scale(array<double>&)", nullptr, &log), nullptr);

    std::unique_ptr<IASScript> scale(engine.PrepareCall("void scale(array<double>&)", io, &log));
    // A null argument stands for a function without parameters.
    std::unique_ptr<IASScript> count(engine.PrepareCall("void count()", nullptr, &log));
    ASSERT_NE(scale, nullptr);
    ASSERT_NE(count, nullptr);
    ASSERT_TRUE(scale->Execute(&log)) << AllMessages();
    EXPECT_EQ(*static_cast<double*>(io->At(0)), 3.0);
    EXPECT_EQ(*static_cast<double*>(io->At(1)), -0.5);
    {
        // Both calls have to stay free of allocations even though they take turns, so neither can
        // rely on having been the last one prepared.
        OrvexTest::CScopedAllocationCounter counter;
        // Turns between two prepared functions, as a filter's calls do.
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(scale->Execute(&log) && count->Execute(&log));
        counter.Stop();
        // Where counting is not available only this check is left out; the results below still
        // hold.
        if (OrvexTest::AllocationCountingAvailable())
        {
            EXPECT_EQ(counter.Count(), 0);
        }
    }
    // The first run made 1.5 into 3, and four more doublings give 3 * 16 = 48.
    EXPECT_EQ(*static_cast<double*>(io->At(0)), 48.0);
    // scale ran 1 + 4 times and count 4 times, which makes 9.
    EXPECT_TRUE(Check("return calls == 9;"));

    // A script exception fails the call and is reported from the function.
    std::unique_ptr<IASScript> fail(engine.PrepareCall("void fail(array<double>&)", io, &log));
    // Preparing succeeds because the declaration fits; the index one past the end shows only when
    // the function runs.
    ASSERT_NE(fail, nullptr);
    EXPECT_FALSE(fail->Execute(&log));
    EXPECT_TRUE(LoggedError("Exception: Index out of bounds in calls(4:")) << AllMessages();
    io->Release();
}

// A call made in the caller's slot is the same call as one made on the
// heap; a declaration that finds none leaves the slot empty, whatever it held.
TEST_P(CASEngineScriptsTest, ACallMadeInPlaceRunsAsOneOnTheHeapAndAFailureEmptiesTheSlot)
{
    ASSERT_TRUE(engine.AddSectionFromMemory("inplace", "void scale(array<double>& io) { io[0] *= 2; }\n", &log));
    ASSERT_TRUE(engine.Build(&log)) << AllMessages();
    AngelScript::CScriptArray* io =
        AngelScript::CScriptArray::Create(engine.GetScriptEngine()->GetTypeInfoByDecl("array<double>"), 1);
    ASSERT_NE(io, nullptr);
    *static_cast<double*>(io->At(0)) = 1.5;

    // The optional holds the call object itself and not a pointer to one, so preparing another
    // call in the slot ends the earlier one.
    std::optional<CASEngine::CASScript> slot;
    // The last argument asks for a context of the call's own, as the comparison with the wrapper's
    // context below shows.
    ASSERT_TRUE(engine.PrepareCallIn(slot, "void scale(array<double>&)", io, &log, true));
    ASSERT_TRUE(slot.has_value());
    ASSERT_NE(slot->GetContext(), nullptr);
    EXPECT_NE(slot->GetContext(), engine.GetContext());
    // The first run may allocate; the later ones do not.
    ASSERT_TRUE(slot->Execute(&log)) << AllMessages();
    {
        OrvexTest::CScopedAllocationCounter counter;
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(slot->Execute(&log)) << AllMessages();
        counter.Stop();
        if (OrvexTest::AllocationCountingAvailable())
        {
            EXPECT_EQ(counter.Count(), 0);
        }
    }
    // One run outside the count and two inside it: 1.5 * 2 * 2 * 2 = 12.
    EXPECT_EQ(*static_cast<double*>(io->At(0)), 12.0);

    // The slot still holds a working call here. It must be emptied even so, or a caller could go
    // on running the old function after a failed change.
    EXPECT_FALSE(engine.PrepareCallIn(slot, "void missing(array<double>&)", io, &log, true));
    EXPECT_FALSE(slot.has_value());
    io->Release();
}

// A call with a context of its own runs there, is prepared again for its
// next run as soon as a run has finished, and stays so while the wrapper's
// other scripts run in between; a script exception is still reported.
TEST_P(CASEngineScriptsTest, ACallWithItsOwnContextStaysPreparedBetweenRuns)
{
    ASSERT_TRUE(engine.AddSectionFromMemory("own",
                                            "int calls = 0;\n"
                                            "void scale(array<double>& io) { ++calls; io[0] *= 2; }\n"
                                            "void fail(array<double>& io) { io[io.length()] = 1; }\n",
                                            &log));
    ASSERT_TRUE(engine.Build(&log)) << AllMessages();
    AngelScript::CScriptArray* io =
        AngelScript::CScriptArray::Create(engine.GetScriptEngine()->GetTypeInfoByDecl("array<double>"), 1);
    ASSERT_NE(io, nullptr);
    *static_cast<double*>(io->At(0)) = 1.5;

    // Held as the concrete type, since the test needs the call's context and its Unprepare.
    std::unique_ptr<CASEngine::CASScript> scale(engine.PrepareCall("void scale(array<double>&)", io, &log, true));
    ASSERT_NE(scale, nullptr);
    // Looked at again after each run: the call keeps this one context for as long as it lives.
    AngelScript::asIScriptContext* own = scale->GetContext();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, engine.GetContext());
    // Prepared where it is made, and again after each run.
    EXPECT_EQ(own->GetState(), AngelScript::asEXECUTION_PREPARED);
    // The other scripts run on the wrapper's context.
    std::unique_ptr<IASScript> other(engine.CompileFunction("calls += 0;", &log));
    // This script adds 0 to the counter, so it uses the wrapper's context without disturbing the
    // count of scale's runs.
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->Execute(&log));
    {
        // The counted span includes the very first run of scale, which was prepared when it was
        // made.
        OrvexTest::CScopedAllocationCounter counter;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(scale->Execute(&log)) << AllMessages();
            // The state is prepared, not finished: the work for the next run is done at the end of
            // this one.
            EXPECT_EQ(own->GetState(), AngelScript::asEXECUTION_PREPARED);
            EXPECT_TRUE(other->Execute(&log));
            // The other script ran on the wrapper's context, so this one must still be prepared.
            EXPECT_EQ(own->GetState(), AngelScript::asEXECUTION_PREPARED);
        }
        counter.Stop();
        if (OrvexTest::AllocationCountingAvailable())
        {
            EXPECT_EQ(counter.Count(), 0);
        }
    }
    // Three doublings of 1.5.
    EXPECT_EQ(*static_cast<double*>(io->At(0)), 12.0);
    EXPECT_TRUE(Check("return calls == 3;"));

    // A run whose state is dropped (as after an abort) prepares anew.
    scale->Unprepare();
    // With its state dropped the context holds no function, so the next run has to prepare it
    // first and then doubles 12 to 24.
    EXPECT_EQ(own->GetState(), AngelScript::asEXECUTION_UNINITIALIZED);
    EXPECT_TRUE(scale->Execute(&log));
    EXPECT_EQ(*static_cast<double*>(io->At(0)), 24.0);

    std::unique_ptr<CASEngine::CASScript> fail(engine.PrepareCall("void fail(array<double>&)", io, &log, true));
    ASSERT_NE(fail, nullptr);
    EXPECT_FALSE(fail->Execute(&log));
    EXPECT_TRUE(LoggedError("Exception: Index out of bounds in own(3:")) << AllMessages();
    // A failed run is left as it ended; the next one prepares anew.
    EXPECT_FALSE(fail->Execute(&log));
    // The two failures stayed on the context of fail, so scale runs on as before.
    EXPECT_TRUE(scale->Execute(&log));
    // Three runs in the loop, one after Unprepare and one after the failures; fail does not count.
    EXPECT_TRUE(Check("return calls == 5;"));
    io->Release();
}

// On its own context, a call whose function the script JIT compiled is
// entered in that code directly; with the JIT off it runs on the VM. The
// results are the same, run after run, as the other calls see them.
TEST_P(CASEngineScriptsTest, AJITCompiledCallOnItsOwnContextRunsDirectly)
{
    // The switch is process-wide, so its state is noted here and put back after the loop.
    const bool was = CASEngine::IsScriptJITEnabled();
    for (const bool jit : {true, false})
    {
        CASEngine::SetScriptJIT(jit);
        // An engine of its own for each pass, because the fixture's engine was made before the
        // switch was set.
        CASEngine own;
        ASSERT_TRUE(own.Init(&log));
        ASSERT_TRUE(
            own.AddSectionFromMemory("direct",
                                     "double total = 0;\n"
                                     "void scale(array<double>& io) {\n"
                                     "  for (uint i = 0; i < io.length(); ++i) { io[i] *= 2; total += io[i]; }\n"
                                     "}\n",
                                     &log));
        ASSERT_TRUE(own.Build(&log)) << AllMessages();
        AngelScript::CScriptArray* io =
            AngelScript::CScriptArray::Create(own.GetScriptEngine()->GetTypeInfoByDecl("array<double>"), 2);
        ASSERT_NE(io, nullptr);
        *static_cast<double*>(io->At(0)) = 1.0;
        *static_cast<double*>(io->At(1)) = -0.5;
        std::unique_ptr<CASEngine::CASScript> scale(own.PrepareCall("void scale(array<double>&)", io, &log, true));
        ASSERT_NE(scale, nullptr);
        // The environment may keep the JIT off although it was just switched on, so the
        // expectation asks for the state in force as well.
        EXPECT_EQ(scale->RunsDirectly(), jit && CASEngine::IsScriptJITEnabled());
        EXPECT_FALSE(scale->DoesNothing());
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(scale->Execute(&log)) << AllMessages();
            EXPECT_EQ(scale->GetContext()->GetState(), AngelScript::asEXECUTION_PREPARED);
        }
        // Three doublings: 1 becomes 8 and -0.5 becomes -4.
        EXPECT_EQ(*static_cast<double*>(io->At(0)), 8.0);
        EXPECT_EQ(*static_cast<double*>(io->At(1)), -4.0);
        double total = 0.0;
        // An ordinary snippet reads the global, which shows that directly entered code changes the
        // same module state as other runs.
        ASSERT_TRUE(own.ExecuteTyped("return total;", &total, AngelScript::asTYPEID_DOUBLE, &log));
        // The first element adds 2 + 4 + 8 = 14 and the second -1 - 2 - 4 = -7, so the total is 7.
        // A run that was skipped or done twice would change it.
        EXPECT_EQ(total, 2.0 + 4.0 + 8.0 - 1.0 - 2.0 - 4.0);
        // The order matters: the call goes first, then the array it works on, and last the engine
        // that owns the array's type.
        scale.reset();
        io->Release();
        own.Reset();
    }
    CASEngine::SetScriptJIT(was);
}

// A function of entries, suspend polls and a return does nothing; one
// statement is enough to do something.
TEST_P(CASEngineScriptsTest, AFunctionThatDoesNothingIsKnown)
{
    ASSERT_TRUE(engine.AddSectionFromMemory("nothing",
                                            "int calls = 0;\n"
                                            "void empty(array<double>& io) {}\n"
                                            "void alsoEmpty(array<double>& io) { return; }\n"
                                            "void counts(array<double>& io) { ++calls; }\n",
                                            &log));
    ASSERT_TRUE(engine.Build(&log)) << AllMessages();
    AngelScript::CScriptArray* io =
        AngelScript::CScriptArray::Create(engine.GetScriptEngine()->GetTypeInfoByDecl("array<double>"), 1);
    ASSERT_NE(io, nullptr);
    // The first entry spells out the pair type, which the bare braces of the others rely on.
    for (const auto& [declaration, nothing] : {std::pair<const char*, bool>{"void empty(array<double>&)", true},
                                               {"void alsoEmpty(array<double>&)", true},
                                               {"void counts(array<double>&)", false}})
    {
        std::unique_ptr<CASEngine::CASScript> call(engine.PrepareCall(declaration, io, &log, true));
        ASSERT_NE(call, nullptr) << declaration;
        // Known from the prepared function alone, before it has run.
        EXPECT_EQ(call->DoesNothing(), nothing) << declaration;
        // Run or not, the same.
        EXPECT_TRUE(call->Execute(&log)) << declaration;
    }
    // Of the three functions only counts touches the global, and it ran once.
    EXPECT_TRUE(Check("return calls == 1;"));
    io->Release();
}

// What a call on its own context runs through the wrapper (exec, eval, a
// bytecode item) nests on that context: the call then resumes with its
// locals, as on the wrapper's context.
TEST_P(CASEngineScriptsTest, RunsFromACallOnItsOwnContextNestOnIt)
{
    ASSERT_TRUE(engine.AddSectionFromMemory("main",
                                            "int shared = 0;\n"
                                            "bytecode@ item = compile(\"int inner = 3;\");\n"
                                            "void run(array<double>& io) {\n"
                                            "  int local = 5;\n"
                                            "  bool ok = exec(\"print(\\\"inner\\\");\") && exec(item);\n"
                                            "  any@ a = eval(\"2 + 1\"); int64 v = 0; a.retrieve(v);\n"
                                            "  io[0] = ok ? double(local + v) : -1.0;\n"
                                            "}\n",
                                            &log));
    ASSERT_TRUE(engine.Build(&log)) << AllMessages();
    // Runs the global initialisers, so item holds its compiled bytecode and shared is 0 before the
    // first call.
    ASSERT_TRUE(engine.GetModule()->ResetGlobalVars(engine.GetContext()) >= 0);
    AngelScript::CScriptArray* io =
        AngelScript::CScriptArray::Create(engine.GetScriptEngine()->GetTypeInfoByDecl("array<double>"), 1);
    ASSERT_NE(io, nullptr);
    std::unique_ptr<CASEngine::CASScript> run(engine.PrepareCall("void run(array<double>&)", io, &log, true));
    ASSERT_NE(run, nullptr);
    // The second pass shows that a run with nested scripts leaves the call ready for the next one.
    // The element is cleared each time, so a result left over from the first pass cannot satisfy
    // the check.
    for (int i = 0; i < 2; ++i)
    {
        *static_cast<double*>(io->At(0)) = 0.0;
        ASSERT_TRUE(run->Execute(&log)) << AllMessages();
        // The local 5 has to survive the two execs and the eval, and 5 plus the evaluated 3 is 8.
        // A failed exec would give -1.
        EXPECT_EQ(*static_cast<double*>(io->At(0)), 8.0);
        EXPECT_EQ(run->GetContext()->GetState(), AngelScript::asEXECUTION_PREPARED);
        // The wrapper's context was not used.
        EXPECT_NE(engine.GetContext()->GetState(), AngelScript::asEXECUTION_ACTIVE);
    }
    // Each of the two runs prints once; the bytecode item prints nothing.
    EXPECT_EQ(log.CountMessages(2), 2);
    run.reset();
    io->Release();
}

TEST_P(CASEngineScriptsTest, ResetFreesBytecodeHeldByAScriptGlobal)
{
    // Leaks show in the sanitizer's leak report at exit.
    ASSERT_TRUE(engine.AddSectionFromMemory("g",
                                            "bytecode@ kept = compile(\"int y = 2;\");\n"
                                            "any@ value = eval(\"5\");\n",
                                            &log));
    ASSERT_TRUE(engine.Build(&log)) << AllMessages();
    // The global refers to code compiled while the module was being initialised, and that code
    // still has to run later.
    EXPECT_TRUE(Check("return kept !is null && exec(kept);"));
    engine.Reset();
    // After a Reset the same wrapper can be initialised again, here without a log.
    EXPECT_TRUE(engine.Init(nullptr));
}

// A new script over the same engine: the old module's functions, globals
// and objects are gone (an object's destructor runs at the discard), what
// was registered stays, and the next build sees none of the old script.
TEST_P(CASEngineScriptsTest, DiscardScriptsKeepsTheRegistrationsForTheNextScript)
{
    // Lives on the C++ side and is registered by address, so the script's destructor can still
    // count here while its module is taken down. The engine is reset before this variable goes out
    // of scope.
    int gone = 0;
    ASSERT_TRUE(engine.RegisterGlobalProperty("int gone", &gone, &log));
    ASSERT_TRUE(engine.AddSectionFromMemory("old",
                                            "class Witness { ~Witness() { gone++; } }\n"
                                            "Witness@ witness = Witness();\n"
                                            "int counter = 41; int bump() { return ++counter; }\n"
                                            "bytecode@ kept = compile(\"counter = 0;\");\n",
                                            &log));
    ASSERT_TRUE(engine.Build(&log)) << AllMessages();
    // Runs a function and an eval first, so the discard also meets a module that snippets have
    // used.
    ASSERT_TRUE(engine.Execute("bump(); eval(\"1\");", &log)) << AllMessages();
    AngelScript::asIScriptEngine* before = engine.GetScriptEngine();

    ASSERT_TRUE(engine.DiscardScripts());
    EXPECT_EQ(1, gone) << "the old script's objects went with it";
    EXPECT_EQ(before, engine.GetScriptEngine());
    // There is no module until the next section is added.
    EXPECT_EQ(nullptr, engine.GetModule());
    // Reuses the names counter and bump with other contents: leftovers of the old script would
    // clash with them or give another result.
    ASSERT_TRUE(engine.AddSectionFromMemory("new", "int counter = 1; int bump() { return counter += 10; }", &log));
    ASSERT_TRUE(engine.Build(&log)) << AllMessages();
    // 1 + 10 = 11, while the old counter stood at 42. The registered property is still known to
    // the new script.
    EXPECT_TRUE(Check("return bump() == 11 && gone == 1;"));
    EXPECT_TRUE(Check("dictionary d; d.set(\"k\", 2); return string(\"ab\").length() == 2 && d.exists(\"k\");"));
    // Checked before the failing build below, which logs errors on purpose.
    EXPECT_EQ(log.CountMessages(0), 0) << AllMessages();

    // A second and a third discard, one with a failed build between.
    ASSERT_TRUE(engine.DiscardScripts());
    ASSERT_TRUE(engine.AddSectionFromMemory("broken", "int f() { return missing; }", &log));
    EXPECT_FALSE(engine.Build(&log));
    EXPECT_GT(log.CountMessages(0), 0);
    // A module whose build failed can be discarded like any other.
    ASSERT_TRUE(engine.DiscardScripts());
    // The null log keeps this expected error out of the messages.
    EXPECT_FALSE(engine.Execute("f();", nullptr));
    // Still 1: the later discards did not run the old object's destructor again.
    EXPECT_TRUE(Check("return gone == 1;"));

    engine.Reset();
    EXPECT_FALSE(engine.DiscardScripts()) << "no engine";
}

// An engine that registers the rarely used add-ons on demand: each is there
// by the time a section, an included file, a snippet (one that a running
// script compiles too) or a property declaration names it, with what it needs;
// the scripts run as on an engine with everything.
TEST_P(CASEngineScriptsTest, OnDemandAddOnsAreThereWhenATextNamesThem)
{
    const Halvane::Testing::ScopedTempFolder folder;
    folder.WriteFile("halvane_uses_dictionary.cxx",
                     "bool stored() { dictionary d; d.set(\"k\", 1); return d.exists(\"k\"); }\n");
    const std::string including = folder.WriteFile(
        "halvane_includes.cxx", "#include \"halvane_uses_dictionary.cxx\"\nbool check() { return stored(); }\n");
    struct Case
    {
        const char* name;
        // The types that must be unknown before the text is used and known afterwards, including
        // those that the named add-on needs for itself.
        std::vector<const char*> types;
        std::function<bool(CASEngine&, CMemMessageLog&)> use;
    };
    // Makes a case that builds the text as a module and calls its check(). Each step runs only if
    // the one before succeeded, and the result starts as false, so a run that stored nothing
    // counts as a failure.
    const auto section = [](const char* code) {
        return [code](CASEngine& lean, CMemMessageLog& messages) {
            bool result = false;
            return lean.AddSectionFromMemory("s", code, &messages) && lean.Build(&messages) &&
                   lean.ExecuteTyped("return check();", &result, AngelScript::asTYPEID_BOOL, &messages) && result;
        };
    };
    const auto snippet = [](const char* code) {
        // The pointer is captured by value and refers to a string literal, so it outlives this
        // helper.
        return [code](CASEngine& lean, CMemMessageLog& messages) {
            bool result = false;
            return lean.ExecuteTyped(code, &result, AngelScript::asTYPEID_BOOL, &messages) && result;
        };
    };
    // Each row names a type in a different place: a local, a parameter, a cast, a template
    // argument, a member, an include or a declaration from C++. A row that failed would mean the
    // search for names misses that place.
    const Case cases[] = {
        {"datetime", {"datetime"}, snippet("datetime now; return now.year >= 2000;")},
        {"file", {"file"}, snippet("file f; return f.open(\"/nonexistent/x\", \"r\") < 0;")},
        {"filesystem needs datetime",
         {"filesystem", "datetime"},
         snippet("filesystem fs; return fs.getCurrentPath() != \"\";")},
        {"ref", {"ref"}, snippet("ref@ r = null; return r is null;")},
        {"dictionary",
         {"dictionary", "dictionaryValue"},
         section("bool check() { dictionary d = {{\"a\", 1}}; return d.getSize() == 1; }")},
        {"XmlNode needs dictionary",
         {"XmlNode", "dictionary"},
         snippet("XmlNode@ n = XmlParse(\"<a b='1'/>\"); return n !is null;")},
        {"the UTF-8 iterator",
         {"utf8::iterator"},
         snippet("utf8::iterator i(\"ab\"); return utf8::isValid(\"ab\") && utf8::length(\"ab\") == 2;")},
        {"StopWatch",
         {"StopWatch"},
         snippet("StopWatch@ w = StopWatch(); w.Start(); w.Stop(); return w.elapsed >= 0;")},
        {"an included file",
         {"dictionary"},
         [&including](CASEngine& lean, CMemMessageLog& messages) {
             bool result = false;
             return lean.AddSectionFromFile(including.c_str(), &messages) && lean.Build(&messages) &&
                    lean.ExecuteTyped("return check();", &result, AngelScript::asTYPEID_BOOL, &messages) && result;
         }},
        {"a funcdef only",
         {"dictionary"},
         section("funcdef bool Test(dictionary@);\n"
                 "bool isNone(dictionary@ d) { return d is null; }\n"
                 "bool check() { Test@ t = isNone; return t(null); }")},
        {"a cast only",
         {"dictionary", "ref"},
         section("bool check() { ref r; return cast<dictionary>(r) is null; }")},
        {"a global's template argument",
         {"datetime"},
         section("array<datetime> stamps(2);\nbool check() { return stamps.length() == 2; }")},
        {"a class member",
         {"file"},
         section("class Log { file f; }\nbool check() { Log l; return l.f.getSize() < 0; }")},
        {"a snippet that a running script compiles",
         {"datetime"},
         section("bool check() { return exec(\"datetime d; d.setDate(2020, 1, 2);\"); }")},
        {"a property declaration",
         {"dictionary"},
         [](CASEngine& lean, CMemMessageLog& messages) {
             // Static because the engine keeps the address of the property and outlives this
             // lambda.
             static void* none = nullptr;
             return lean.RegisterGlobalProperty("dictionary@ shared", &none, &messages);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new engine for each row, as a type once registered stays and would hide a later miss.
        CASEngine lean;
        CMemMessageLog messages;
        ASSERT_TRUE(lean.Init(&messages, CASEngine::Registration::kOnDemand));
        AngelScript::asIScriptEngine* script = lean.GetScriptEngine();
        // Looked up as declarations and not as bare names, since utf8::iterator carries a
        // namespace.
        for (const char* type : c.types)
            EXPECT_EQ(nullptr, script->GetTypeInfoByDecl(type)) << type << " is registered before it is named";
        // These two are there from the start and do not wait for a text to name them.
        ASSERT_NE(nullptr, script->GetTypeInfoByName("string"));
        ASSERT_NE(nullptr, script->GetTypeInfoByName("any"));
        EXPECT_TRUE(c.use(lean, messages));
        for (const char* type : c.types)
            EXPECT_NE(nullptr, script->GetTypeInfoByDecl(type)) << type;
        // No error may be logged even when the use succeeded, so a first attempt that failed and
        // was repeated would show here.
        for (std::int32_t i = 0; i < messages.GetMessageCount(); ++i)
            EXPECT_NE(0, messages.GetMessageType(i)) << messages.GetMessageText(i);
    }

    // A name that no add-on declares still fails with the compiler's own
    // message naming it, and registers nothing.
    for (const char* name : {"dictionry", "Datetime"})
    {
        const std::string wrong = name;
        SCOPED_TRACE(wrong);
        CASEngine lean;
        CMemMessageLog messages;
        ASSERT_TRUE(lean.Init(&messages, CASEngine::Registration::kOnDemand));
        const std::string code = "bool check() { " + wrong + " d; return true; }";
        // Either step may be the one that fails; what matters is that no module comes out of it.
        EXPECT_FALSE(lean.AddSectionFromMemory("s", code.c_str(), &messages) && lean.Build(&messages));
        bool named = false;
        for (std::int32_t i = 0; i < messages.GetMessageCount(); ++i)
            named = named || (messages.GetMessageType(i) == 0 &&
                              std::string(messages.GetMessageText(i)).find("'" + wrong + "' is not a data type") !=
                                  std::string::npos);
        EXPECT_TRUE(named) << wrong;
        EXPECT_EQ(nullptr, lean.GetScriptEngine()->GetTypeInfoByName("dictionary"));
        EXPECT_EQ(nullptr, lean.GetScriptEngine()->GetTypeInfoByName("datetime"));
    }

    // A framework namespace may use any of them: all are registered first.
    CASEngine lean;
    ASSERT_TRUE(lean.Init(nullptr, CASEngine::Registration::kOnDemand));
    // The registrar itself does nothing, so the types found below can only come from
    // RequireNamespace.
    CASEngine::SetNamespaceRegistrar("Ov::Graphics", [](CASEngine&) {});
    EXPECT_TRUE(lean.RequireNamespace("Ov::Graphics"));
    // Registrars are kept for the whole process, so this one is taken out again for the tests that
    // follow.
    CASEngine::SetNamespaceRegistrar("Ov::Graphics", nullptr);
    for (const char* type :
         {"datetime", "file", "filesystem", "ref", "dictionary", "XmlNode", "utf8::iterator", "StopWatch"})
        EXPECT_NE(nullptr, lean.GetScriptEngine()->GetTypeInfoByDecl(type)) << type;
}

TEST_P(CASEngineScriptsTest, CommandsRunTheirScriptOnceItIsSet)
{
    CASCommand command(nullptr, 1, &log);
    // Without a script the command does nothing and logs nothing, which the count of exactly two
    // messages below confirms.
    command.Execute();
    // The flag 1 hands the script over: nothing else here keeps the pointer, so the command has to
    // delete it.
    command.SetScript(engine.CompileFunction("print(\"first\");", &log), 1);
    command.Execute();
    std::unique_ptr<IASScript> borrowed(engine.CompileFunction("print(\"second\");", &log));
    // With the flag 0 the script stays with the unique_ptr. It is destroyed before the command, so
    // the command must not touch it when it goes.
    command.SetScript(borrowed.get(), 0);
    command.Execute();
    ASSERT_EQ(log.GetMessageCount(), 2);
    EXPECT_STREQ(log.GetMessageText(0), "first");
    EXPECT_STREQ(log.GetMessageText(1), "second");
}

TEST_P(CASEngineScriptsTest, SectionsFromFilesFollowIncludes)
{
    // A folder of its own: the test runs in parallel shards and conventions.
    const Halvane::Testing::ScopedTempFolder folder;
    folder.WriteFile("halvane_part.cxx", "int partValue() { return 4; }\n");
    // The include names no folder, yet the part must be found beside the file that includes it.
    const std::string main = folder.WriteFile(
        "halvane_main.cxx", "#include \"halvane_part.cxx\"\nint mainValue() { return partValue() * 2; }\n");
    EXPECT_TRUE(engine.AddSectionFromFile(main.c_str(), &log)) << AllMessages();
    EXPECT_TRUE(engine.Build(&log)) << AllMessages();
    EXPECT_TRUE(Check("return mainValue() == 8;"));
    // A file that cannot be read makes the call fail.
    EXPECT_FALSE(engine.AddSectionFromFile((folder / "halvane_missing.cxx").c_str(), &log));
}

// A module set aside comes back only for the sections it was built from
// (the file and what it includes, or the same text) over the same
// registrations; then it logs its build's messages again and its globals
// start over once reset. Anything else builds anew.
TEST_P(CASEngineScriptsTest, ASetAsideModuleComesBackOnlyForTheSameSections)
{
    const Halvane::Testing::ScopedTempFolder folder;
    const std::string part = folder.WriteFile("halvane_part.cxx", "int step() { return 1; }\n");
    // The unsigned constant from a negative one is the build's warning.
    const std::string text = "#include \"halvane_part.cxx\"\nint counter = 0; uint wrapped = -1;\n"
                             "int bump() { return counter += step(); }\n";
    const std::string main = folder.WriteFile("halvane_main.cxx", text);
    int registered = 0;
    struct Case
    {
        const char* change;
        std::function<void()> between;
        bool resumed;
    };
    // The registration comes last because it cannot be undone, whereas the files are written anew
    // at the start of each pass.
    const Case cases[] = {
        {"none", [] {}, true},
        {"the file", [&] { folder.WriteFile("halvane_main.cxx", text + "int more;\n"); }, false},
        {"an included file", [&] { folder.WriteFile("halvane_part.cxx", "int step() { return 2; }\n"); }, false},
        {"a registration", [&] { ASSERT_TRUE(engine.RegisterGlobalProperty("int registered", &registered, &log)); },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        folder.WriteFile("halvane_main.cxx", text);
        folder.WriteFile("halvane_part.cxx", "int step() { return 1; }\n");
        // Also drops whatever the pass before left in use or set aside.
        ASSERT_TRUE(engine.DiscardScripts());
        // Noted before the build, since the log holds the warnings of earlier passes too.
        const std::int32_t before = log.CountMessages(1);
        ASSERT_TRUE(engine.AddSectionFromFile(main.c_str(), &log)) << AllMessages();
        ASSERT_TRUE(engine.Build(&log)) << AllMessages();
        ASSERT_TRUE(engine.GetModule()->ResetGlobalVars(engine.GetContext()) >= 0);
        // Moves the counter away from 0, so that the reset after the resume has something to undo.
        EXPECT_TRUE(Check("bump(); return bump() >= 2;"));
        const std::int32_t warnings = log.CountMessages(1) - before;
        // Without a warning the doubled count below would hold even if nothing were logged again.
        ASSERT_GT(warnings, 0) << AllMessages();

        ASSERT_TRUE(engine.SetScriptsAside());
        EXPECT_EQ(nullptr, engine.GetModule()) << "set aside, not in use";
        c.between();
        EXPECT_EQ(c.resumed, engine.ResumeScripts(main.c_str(), nullptr, &log));
        if (!c.resumed)
        {
            // A refused resume leaves no module behind, so the caller can add sections and build
            // as usual.
            EXPECT_EQ(nullptr, engine.GetModule());
            ASSERT_TRUE(engine.AddSectionFromFile(main.c_str(), &log)) << AllMessages();
            ASSERT_TRUE(engine.Build(&log)) << AllMessages();
        }
        // The warnings come once from the first build and once more from either the resume or the
        // new build. With 4 before and 1 for a build, the log must now hold 6.
        EXPECT_EQ(before + 2 * warnings, log.CountMessages(1)) << "the build's warning again\n" << AllMessages();
        ASSERT_NE(nullptr, engine.GetModule());
        ASSERT_TRUE(engine.GetModule()->ResetGlobalVars(engine.GetContext()) >= 0);
        // The changed include adds 2 for each step. Getting 1 there would mean that the old module
        // had come back.
        const int step = std::string(c.change) == "an included file" ? 2 : 1;
        // The counter starts over at 0, so the first bump returns exactly one step.
        EXPECT_TRUE(Check("return bump() == " + std::to_string(step) + ";"));
    }

    // The same text from memory; a discard leaves nothing to take back, and
    // a failed build is never set aside.
    const char* seven = "int seven() { return 7; }";
    const char* broken = "int f() { return missing; }";
    // Tells whether the build succeeded. Setting aside reports success even after a failed build,
    // so only a later resume shows whether something was kept.
    const auto setAside = [&](const char* code) {
        const bool built = engine.AddSectionFromMemory("text", code, &log) && engine.Build(&log);
        EXPECT_TRUE(engine.SetScriptsAside());
        return built;
    };
    ASSERT_TRUE(engine.DiscardScripts());
    ASSERT_TRUE(setAside(seven));
    // The section name is the same but the text differs, and the text decides.
    EXPECT_FALSE(engine.ResumeScripts("text", "int seven() { return 8; }", &log));
    ASSERT_TRUE(setAside(seven));
    EXPECT_TRUE(engine.ResumeScripts("text", seven, &log));
    EXPECT_TRUE(Check("return seven() == 7;"));
    ASSERT_TRUE(engine.SetScriptsAside());
    // The discard reaches the module set aside just before, not only one in use, so the same text
    // that came back above is refused now.
    ASSERT_TRUE(engine.DiscardScripts());
    EXPECT_FALSE(engine.ResumeScripts("text", seven, &log));
    EXPECT_FALSE(setAside(broken));
    EXPECT_FALSE(engine.ResumeScripts("text", broken, &log));
}

// Instantiates the parameterised tests for both conventions; without an instantiation none of them
// would run.
HALVANE_BOTH_CONVENTIONS(CASEngineScriptsTest);

} // namespace
