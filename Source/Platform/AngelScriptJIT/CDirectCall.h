#pragma once

#include <angelscript.h>

namespace Platform::AngelScriptJIT
{

class asCJITCompiler;

// A script function's compiled code entered straight from the application,
// without the context's Execute around it. For a call made again and again
// on a context of its own that is kept prepared between runs (a block's
// call): there Execute's own work (the thread's list of active contexts,
// the function's frame, the interpreter's loop up to the code's way in)
// touches more code and memory than a short function does, and a block
// that comes after a pause finds all of it cold.
//
// The code runs on the context's own registers and frame, set up as the
// virtual machine sets them up before the function's first instruction, so
// the context stays prepared throughout. Where the code hands back before
// the function's end (an instruction it leaves to the virtual machine, an
// exception due, a suspend or abort request seen at a poll), the context's
// Execute carries on from that point, with the virtual machine's results.
//
// It applies to a global script function that returns nothing and takes
// only references, whose compiled code starts at its first instruction.
class CDirectCall
{
public:
    CDirectCall() = default;

    // Learns where `context` keeps its registers and how large the
    // function's frame is. `context` is prepared for `function`, its
    // arguments set; it is suspended before the first instruction and
    // executed, which sets up the frame and runs no script code, and left
    // aborted: the caller prepares it again and sets the same arguments.
    // False, with nothing learnt, where the call does not apply; Run then
    // answers false.
    bool Set(AngelScript::asIScriptContext* context, AngelScript::asIScriptFunction* function,
             const asCJITCompiler& compiler);
    bool IsSet() const { return m_registers != nullptr; }

    // On the thread that runs the context, which is prepared for the
    // function as Set found it (its arguments as they were then) and not
    // running: runs the function in its compiled code. True when the
    // function ran to its end: the context is prepared for the next run
    // again. False when nothing ran (the context not in that state, a
    // suspend, abort or line callback pending) or the code handed back
    // before the end: the context's Execute is to follow either way, and
    // carries on where the code stopped. No allocation, no lock.
    bool Run();

    // On the thread about to Run, a little ahead of it: asks the processor
    // for the lines the run reads first (the registers, the frame, the
    // start of the compiled code), so that after a pause their misses
    // overlap rather than come one after another. Reads nothing itself and
    // cannot fault; does nothing before Set. No allocation, no lock.
    void Warm() const;

private:
    static constexpr AngelScript::asUINT kMaxArgumentDwords = 8;
    // The function's frame: more and the variables are not cleared in one
    // go.
    static constexpr AngelScript::asUINT kMaxVariableDwords = 4096;
    // The lines of code that Warm asks for at most: about a short block
    // function's loop, the start of a longer one.
    static constexpr AngelScript::asUINT kMaxWarmCodeLines = 14;

    // What a run reads and writes sits together.
    AngelScript::asSVMRegisters* m_registers = nullptr;
    AngelScript::asJITFunction m_code = nullptr;
    AngelScript::asPWORD m_entry = 0;
    AngelScript::asDWORD* m_byteCode = nullptr;
    // The function's one RET, or null when it has several.
    AngelScript::asDWORD* m_return = nullptr;
    AngelScript::asDWORD* m_frame = nullptr;
    AngelScript::asUINT m_variableDwords = 0;
    AngelScript::asUINT m_argumentDwords = 0;
    AngelScript::asUINT m_codeLines = 0;
    AngelScript::asDWORD m_arguments[kMaxArgumentDwords] = {};
};

} // namespace Platform::AngelScriptJIT
