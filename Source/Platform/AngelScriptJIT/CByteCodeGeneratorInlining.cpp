#include "Platform/AngelScriptJIT/CByteCodeGenerator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

namespace
{

// A called function longer than this keeps the VM's call, and so does one
// whose frame would take more of the processor's stack than this.
constexpr asUINT kMaxInlinedLength = 512;
constexpr int kMaxInlinedFrameBytes = 4096;

int RoundUpTo16(int bytes)
{
    return (bytes + 15) / 16 * 16;
}

asUINT CallStackSize(asIScriptContext* context)
{
    return context->GetCallstackSize();
}

} // namespace

// A call of a script function through the VM costs several times what a
// small function's own code does (the VM pushes its call state, prepares
// the frame and enters the code again on both sides), so the code of a
// small function that runs straight through stands in for the call. The
// VM's call state is never made: wherever that code would return to the
// VM, it gives up before anything the VM could see was written, and the
// VM then makes the call itself from the start (and raises what it
// raises, in the called function). GenerateInline refuses a function
// whose code could return to the VM after such a write. The frame is taken
// from the processor's stack: the VM's own stack, whose room the code
// cannot see, is left as it is, so the VM's limit on that stack's size
// does not count such a call (its limit on nested calls does).
bool CByteCodeGenerator::EmitInlinedCall(asUINT pos)
{
    if (m_inlineAbort != nullptr)
        return false;
    asIScriptFunction* callee = m_engine->GetFunctionById(static_cast<int>(DW(pos)));
    if (callee == nullptr || callee->GetFuncType() != asFUNC_SCRIPT || callee->GetObjectType() != nullptr)
        return false;
    // A value in the value register, or none: an object returned travels
    // through the object register or the caller's memory.
    asDWORD returnFlags = 0;
    const int returnType = callee->GetReturnTypeId(&returnFlags);
    if ((returnType & (asTYPEID_MASK_OBJECT | asTYPEID_OBJHANDLE)) != 0)
        return false;
    asUINT length = 0;
    asDWORD* bc = callee->GetByteCode(&length);
    if (bc == nullptr || length == 0 || length > kMaxInlinedLength)
        return false;
    // Room for the rest of this function's code stays as planned.
    const std::size_t start = getSize();
    const std::size_t reserve = CByteCodeTranslator::CodeSizeFor(m_length - pos);
    if (reserve == 0 || start + reserve >= maxSize_)
        return false;
    try
    {
        CByteCodeGenerator inlined(callee, bc, length, const_cast<asBYTE*>(getCurr()), maxSize_ - start - reserve);
        if (!inlined.PlanInline() || !inlined.GenerateInline())
            return false;
        setSize(start + inlined.getSize());
    }
    catch (const Xbyak::Error&)
    {
        // Nothing past `start` counts: this function's code goes on there.
        return false;
    }
    test(eax, eax);
    jnz(ExitLabel(pos), T_NEAR);
    return true;
}

bool CByteCodeGenerator::PlanInline()
{
    if (!Analyse() || m_starts.empty())
        return false;
    const asUINT ret = m_starts.back();
    if (OpAt(m_bc + ret) != asBC_RET)
        return false;
    m_isEntryTarget.assign(m_length + 1, false);
    m_firstOutsideWrite = m_length;
    int largestVariable = 0;
    int pushes = 0;
    std::vector<short> words;
    for (std::size_t i = 0; i + 1 < m_starts.size(); ++i)
    {
        const asUINT pos = m_starts[i];
        const asEBCInstr op = OpAt(m_bc + pos);
        // Straight through, every instruction translated, to the one RET.
        if (!Supported(pos) || IsJump(op) || op == asBC_RET)
            return false;
        if (WritesOutsideFrame(op) && m_firstOutsideWrite == m_length)
            m_firstOutsideWrite = pos;
        WordArguments(pos, words);
        for (short word : words)
            largestVariable = std::max<int>(largestVariable, word);
        // No instruction pushes more than a pointer.
        pushes += static_cast<int>(sizeof(void*));
    }
    if (!m_loops.empty())
        return false;
    m_inlineArgumentBytes = 4 * W(ret, 0);
    m_inlineLocalBytes = RoundUpTo16(4 * largestVariable);
    m_inlinePushBytes = RoundUpTo16(pushes);
    return m_inlineArgumentBytes >= 0 &&
           m_inlinePushBytes + m_inlineLocalBytes + RoundUpTo16(m_inlineArgumentBytes) <= kMaxInlinedFrameBytes;
}

// The frame on the processor's stack, from rsp up: the room the function's
// pushes need, its variables, its arguments (copied, so the VM's own stay as
// they were for its call); r12 points at the arguments, r13 below the
// variables. Two pushes and a size of whole 16 bytes keep rsp as aligned as
// the code's native calls need it.
bool CByteCodeGenerator::GenerateInline()
{
    Xbyak::Label abort;
    Xbyak::Label refuse;
    Xbyak::Label end;
    m_inlineAbort = &abort;
    const int frame = m_inlinePushBytes + m_inlineLocalBytes + RoundUpTo16(m_inlineArgumentBytes);
    const int framePointer = m_inlinePushBytes + m_inlineLocalBytes;
    // Near the engine's limit of nested calls the VM makes the call, and
    // raises its stack overflow where it would (one call early is only
    // slower).
    if (const asPWORD limit = m_engine->GetEngineProperty(asEP_MAX_CALL_STACK_SIZE); limit != 0)
    {
        mov(rdi, ptr[rbx + static_cast<int>(offsetof(asSVMRegisters, ctx))]);
        mov(rax, reinterpret_cast<std::uint64_t>(&CallStackSize));
        call(rax);
        mov(rcx, static_cast<std::uint64_t>(limit - 1));
        cmp(rax, rcx);
        jae(refuse, T_NEAR);
    }
    push(r12);
    push(r13);
    sub(rsp, frame);
    int copied = 0;
    for (; copied + 8 <= m_inlineArgumentBytes; copied += 8)
    {
        mov(rax, qword[r13 + copied]);
        mov(qword[rsp + framePointer + copied], rax);
    }
    if (copied < m_inlineArgumentBytes)
    {
        mov(eax, dword[r13 + copied]);
        mov(dword[rsp + framePointer + copied], eax);
    }
    // The VM clears the handles among the variables; every variable is
    // cleared here.
    xor_(eax, eax);
    for (int at = m_inlinePushBytes; at < framePointer; at += 8)
        mov(qword[rsp + at], rax);
    lea(r12, ptr[rsp + framePointer]);
    lea(r13, ptr[rsp + m_inlinePushBytes]);
    ClearCache();
    for (const HeldReference& held : m_heldReferences)
        SetHeldNull(held.variable, true);

    EmitInstructions(m_starts.size() - 1);
    WriteValueRegisterBack();
    add(rsp, frame);
    pop(r13);
    pop(r12);
    // The RET's pop of the arguments.
    add(r13, m_inlineArgumentBytes);
    xor_(eax, eax);
    jmp(end, T_NEAR);
    L(abort);
    add(rsp, frame);
    pop(r13);
    pop(r12);
    L(refuse);
    mov(eax, 1);
    L(end);
    m_inlineAbort = nullptr;
    for (asUINT exit : m_inlineExits)
        if (exit >= m_firstOutsideWrite)
            return false;
    return true;
}

// Instructions that may write memory outside the function's frame and the
// VM's registers: through a pointer, or to a global.
bool CByteCodeGenerator::WritesOutsideFrame(asEBCInstr op)
{
    switch (op)
    {
    case asBC_WRTV1:
    case asBC_WRTV2:
    case asBC_WRTV4:
    case asBC_WRTV8:
    case asBC_CpyVtoG4:
    case asBC_SetG4: return true;
    default: return IncrementsThroughValueRegister(op);
    }
}

// In the code of a called function (straight through, no call that could
// resize an array or set a handle in between): whether the element of the
// array in `global` at the index in `index` was already found to exist, the
// index variable being only ever read. Remembers it otherwise, for the
// accesses that follow the checks about to be written.
bool CByteCodeGenerator::KnownArrayAccess(asQWORD global, short index, int elementSize)
{
    if (m_inlineAbort == nullptr)
        return false;
    const auto key = std::make_tuple(global, index, elementSize);
    if (std::find(m_knownArrayAccesses.begin(), m_knownArrayAccesses.end(), key) != m_knownArrayAccesses.end())
        return true;
    for (asUINT pos : m_starts)
        if (UsesVariable(pos, index) && OpAt(m_bc + pos) != asBC_PshV4)
            return false;
    m_knownArrayAccesses.push_back(key);
    return false;
}

// Held variables of a called function's code that are null: all at first
// (the frame is cleared), each again after its FREE.
bool CByteCodeGenerator::KnownNullHeld(short variable) const
{
    return m_inlineAbort != nullptr &&
           std::find(m_knownNullHeld.begin(), m_knownNullHeld.end(), variable) != m_knownNullHeld.end();
}

void CByteCodeGenerator::SetHeldNull(short variable, bool null)
{
    if (m_inlineAbort == nullptr)
        return;
    const auto found = std::find(m_knownNullHeld.begin(), m_knownNullHeld.end(), variable);
    if (null && found == m_knownNullHeld.end())
        m_knownNullHeld.push_back(variable);
    else if (!null && found != m_knownNullHeld.end())
        m_knownNullHeld.erase(found);
}

} // namespace Platform::AngelScriptJIT
