#pragma once

#include <angelscript.h>

#include <cstddef>
#include <map>
#include <mutex>

// Our JIT compiler for AngelScript byte code on x86-64.
namespace Platform::AngelScriptJIT
{

// Translates the hot part of each script function (constants, variable and
// global copies, value-register moves, int/uint/int64/float/double
// arithmetic and conversions, compares, tests, jumps, SUSPEND, array element
// access and length read straight from the array, handle copies that only
// hold an object for a straight run, and plain math calls) into x86-64
// code, with the counter of an innermost loop in a register, and its other
// locals and the buffers of the arrays it reads in registers where nothing
// can reach them through a pointer (written back wherever the loop is left),
// and within a straight run the value register's pointer and the doubles
// just written kept in registers too (the frame is written all the same).
// Every other instruction returns to the virtual machine at that
// instruction, with the program pointer, stack pointer and registers as the
// virtual machine would have them, so any function gives the virtual machine's exact results. The
// code raises no script exception: where one is due it returns, and the
// virtual machine raises it.
//
// Each function's code lives in its own mapping, written while read-write
// and then made read-execute; no page is ever writable and executable.
//
// The engine calls CompileFunction and ReleaseJITFunction from the thread
// that builds or discards scripts; the compiled code runs on whichever
// thread runs the context. Delete the compiler only after the engine that
// uses it has been released: it unmaps whatever code is left.
class asCJITCompiler : public AngelScript::asIJITCompiler
{
public:
    // `options` is kept for the engine wrapper's option word; no option
    // changes what is translated.
    explicit asCJITCompiler(unsigned options = 0);
    asCJITCompiler(const asCJITCompiler&) = delete;
    asCJITCompiler& operator=(const asCJITCompiler&) = delete;
    ~asCJITCompiler() override;

    // asSUCCESS with the function's code; a negative code (generator error,
    // no memory, a function too large, nothing worth translating) leaves
    // the function on the virtual machine.
    int CompileFunction(AngelScript::asIScriptFunction* function, AngelScript::asJITFunction* output) override;
    void ReleaseJITFunction(AngelScript::asJITFunction function) override;

    unsigned GetOptions() const { return m_options; }
    // The code mappings alive now, by start address and length.
    std::map<const void*, std::size_t> GetCodeRegions() const;
    // The code compiled for `function` and still alive, null when it runs
    // on the virtual machine alone. Any thread; for a direct call's set-up
    // (CDirectCall), not for every call: it takes the compiler's lock.
    AngelScript::asJITFunction GetCompiledFunction(const AngelScript::asIScriptFunction* function) const;

private:
    unsigned m_options;
    mutable std::mutex m_mutex;
    std::map<const void*, std::size_t> m_regions;
    std::map<const AngelScript::asIScriptFunction*, AngelScript::asJITFunction> m_functions;
};

} // namespace Platform::AngelScriptJIT
