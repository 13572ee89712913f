#include "Platform/AngelScriptJIT/JITNativeCalls.h"

#include <angelscript/scriptarray.h>

#include <fcntl.h>
#include <math.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

namespace
{

struct MathEntry
{
    const char* declaration;
    NativeCallKind kind;
    const void* address;
};

template <typename Function>
const void* Address(Function* function)
{
    return reinterpret_cast<const void*>(function);
}

// The C library's math functions under the declarations a script calls
// them by (the math add-on registers the float ones). A registered function
// is called directly only when the engine calls this very function: the
// same bits, without the VM's call.
const MathEntry kMathTable[] = {
    {"double sqrt(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::sqrt)},
    {"double sin(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::sin)},
    {"double cos(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::cos)},
    {"double tan(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::tan)},
    {"double asin(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::asin)},
    {"double acos(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::acos)},
    {"double atan(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::atan)},
    {"double sinh(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::sinh)},
    {"double cosh(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::cosh)},
    {"double tanh(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::tanh)},
    {"double log(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::log)},
    {"double log10(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::log10)},
    {"double exp(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::exp)},
    {"double ceil(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::ceil)},
    {"double floor(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::floor)},
    {"double abs(double)", NativeCallKind::UnaryDouble, Address<double(double)>(::fabs)},
    {"double pow(double, double)", NativeCallKind::BinaryDouble, Address<double(double, double)>(::pow)},
    {"double atan2(double, double)", NativeCallKind::BinaryDouble, Address<double(double, double)>(::atan2)},
    {"float sqrt(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::sqrtf)},
    {"float sin(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::sinf)},
    {"float cos(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::cosf)},
    {"float tan(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::tanf)},
    {"float asin(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::asinf)},
    {"float acos(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::acosf)},
    {"float atan(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::atanf)},
    {"float sinh(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::sinhf)},
    {"float cosh(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::coshf)},
    {"float tanh(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::tanhf)},
    {"float log(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::logf)},
    {"float log10(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::log10f)},
    {"float exp(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::expf)},
    {"float ceil(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::ceilf)},
    {"float floor(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::floorf)},
    {"float abs(float)", NativeCallKind::UnaryFloat, Address<float(float)>(::fabsf)},
    {"float pow(float, float)", NativeCallKind::BinaryFloat, Address<float(float, float)>(::powf)},
    {"float atan2(float, float)", NativeCallKind::BinaryFloat, Address<float(float, float)>(::atan2f)},
};

// Reads a word anywhere without faulting: the kernel copies it into a pipe
// and reports an unreadable address instead of raising a signal. Only the
// probe below reads through words that may not be pointers.
class CSafeReader
{
public:
    CSafeReader()
    {
        if (pipe2(m_pipe, O_CLOEXEC) != 0)
            m_pipe[0] = m_pipe[1] = -1;
    }
    CSafeReader(const CSafeReader&) = delete;
    CSafeReader& operator=(const CSafeReader&) = delete;
    ~CSafeReader()
    {
        for (int fd : m_pipe)
            if (fd >= 0)
                close(fd);
    }

    bool Read(std::uintptr_t address, std::uintptr_t& value) const
    {
        if (m_pipe[0] < 0 || address == 0 || address % alignof(std::uintptr_t) != 0)
            return false;
        // The raw call: a sanitizer's wrapper of write would check the bytes.
        if (syscall(SYS_write, m_pipe[1], reinterpret_cast<const void*>(address), sizeof value) !=
            static_cast<long>(sizeof value))
            return false;
        return read(m_pipe[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value);
    }

private:
    int m_pipe[2] = {-1, -1};
};

double ProbeFirst(double x)
{
    return x + 1;
}
double ProbeSecond(double x)
{
    return x - 1;
}

// How far into a function object the probe looks.
constexpr std::size_t kMaxFunctionObjectBytes = 1024;

// The offset in `function`'s object of the pointer to the record whose
// first word is `address`; 0 when there is none.
std::size_t FindAddressRecord(asIScriptFunction* function, const void* address, const CSafeReader& reader)
{
    const auto object = reinterpret_cast<std::uintptr_t>(function);
    // Past the virtual table's pointer.
    for (std::size_t offset = sizeof(void*); offset < kMaxFunctionObjectBytes; offset += sizeof(void*))
    {
        std::uintptr_t record = 0;
        std::uintptr_t first = 0;
        if (!reader.Read(object + offset, record))
            return 0;
        if (reader.Read(record, first) && first == reinterpret_cast<std::uintptr_t>(address))
            return offset;
    }
    return 0;
}

// The engine keeps a registered application function's address in a record
// its function object points to, first in the record. The layout is the
// library's own, so the offset comes from registering two functions of
// known address in an engine of our own and looking for them; 0 when that
// could not be done (a library without native calls, for one), and then no
// call is made directly.
std::size_t AddressRecordOffset()
{
    static std::once_flag once;
    static std::size_t offset = 0;
    std::call_once(once, [] {
        asIScriptEngine* engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
        if (engine == nullptr)
            return;
        const CSafeReader reader;
        const int first =
            engine->RegisterGlobalFunction("double probeFirst(double)", asFUNCTION(ProbeFirst), asCALL_CDECL);
        const int second =
            engine->RegisterGlobalFunction("double probeSecond(double)", asFUNCTION(ProbeSecond), asCALL_CDECL);
        if (first >= 0 && second >= 0)
        {
            const std::size_t found = FindAddressRecord(engine->GetFunctionById(first), Address(ProbeFirst), reader);
            if (found != 0 && found == FindAddressRecord(engine->GetFunctionById(second), Address(ProbeSecond), reader))
                offset = found;
        }
        engine->ShutDownAndRelease();
    });
    return offset;
}

// The address the engine calls for a registered global function, or null
// when it is not known.
const void* RegisteredAddress(asIScriptFunction* function)
{
    const std::size_t offset = AddressRecordOffset();
    if (offset == 0)
        return nullptr;
    const CSafeReader reader;
    std::uintptr_t record = 0;
    std::uintptr_t address = 0;
    if (!reader.Read(reinterpret_cast<std::uintptr_t>(function) + offset, record) || !reader.Read(record, address))
        return nullptr;
    return reinterpret_cast<const void*>(address);
}

bool IsDefaultArrayMethod(asIScriptFunction* function, const char* name)
{
    asITypeInfo* type = function->GetObjectType();
    if (type == nullptr || std::strcmp(function->GetName(), name) != 0)
        return false;
    asITypeInfo* defaultArray = function->GetEngine()->GetTypeInfoByName("array");
    return defaultArray != nullptr && std::strcmp(type->GetName(), "array") == 0 &&
           (type->GetFlags() & asOBJ_TEMPLATE) != 0 && type->GetNamespace()[0] == '\0';
}

// The array's buffer pointer is protected: a class derived from the array
// may name it, and the member pointer then reads it from any array.
class CArrayBufferAccess : public CScriptArray
{
public:
    using Member = decltype(&CArrayBufferAccess::buffer);
    static Member BufferMember() { return &CArrayBufferAccess::buffer; }
};

std::uint32_t ReadWord(const char* address)
{
    std::uint32_t value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

// Reads the layout off one array: its buffer first with room for 11
// elements holding 5, then holding 3.
ArrayLayout LookAtArray(asITypeInfo* arrayType)
{
    ArrayLayout layout;
    CScriptArray* array = CScriptArray::Create(arrayType, asUINT{0});
    if (array == nullptr)
        return layout;
    array->Reserve(11);
    array->Resize(5);
    const CArrayBufferAccess::Member member = CArrayBufferAccess::BufferMember();
    const auto* object = reinterpret_cast<const char*>(array);
    const auto* buffer = reinterpret_cast<const char*>(array->*member);
    const auto* data = static_cast<const char*>(array->GetBuffer());
    const long long bufferOffset = reinterpret_cast<const char*>(&(array->*member)) - object;
    const long long dataOffset = data - buffer;
    int lengthOffset = -1;
    int found = 0;
    for (long long offset = 0; buffer != nullptr && offset + 4 <= dataOffset && dataOffset <= 64; offset += 4)
        if (ReadWord(buffer + offset) == 5)
        {
            lengthOffset = static_cast<int>(offset);
            ++found;
        }
    if (found == 1)
    {
        array->Resize(3);
        const auto* again = reinterpret_cast<const char*>(array->*member);
        const auto* first = static_cast<const char*>(array->At(0));
        const auto* third = static_cast<const char*>(array->At(2));
        layout.valid = array->GetSize() == 3 && ReadWord(again + lengthOffset) == 3 &&
                       static_cast<const char*>(array->GetBuffer()) - again == dataOffset &&
                       first == again + dataOffset && third > first;
        layout.bufferOffset = static_cast<int>(bufferOffset);
        layout.lengthOffset = lengthOffset;
        layout.dataOffset = static_cast<int>(dataOffset);
    }
    array->Release();
    if (!layout.valid)
        layout = ArrayLayout();
    return layout;
}

int PrimitiveElementSize(asITypeInfo* arrayType)
{
    if (arrayType == nullptr || arrayType->GetSubTypeCount() != 1)
        return 0;
    const int subTypeId = arrayType->GetSubTypeId();
    if ((subTypeId & asTYPEID_MASK_OBJECT) != 0 || subTypeId == asTYPEID_VOID)
        return 0;
    const int size = arrayType->GetEngine()->GetSizeOfPrimitiveType(subTypeId);
    return size == 1 || size == 2 || size == 4 || size == 8 ? size : 0;
}

void DescribeElements(asITypeInfo* arrayType, NativeCall& call)
{
    if (arrayType == nullptr || arrayType->GetSubTypeCount() != 1)
        return;
    const int subTypeId = arrayType->GetSubTypeId();
    if ((subTypeId & asTYPEID_MASK_OBJECT) != 0)
    {
        // Handles sit in the buffer; other objects are pointed to from it.
        call.elementSize = static_cast<int>(sizeof(void*));
        call.elementIsPointer = (subTypeId & asTYPEID_OBJHANDLE) == 0;
    }
    else
        call.elementSize = PrimitiveElementSize(arrayType);
}

} // namespace

NativeCall FindNativeCall(asIScriptFunction* function)
{
    if (function == nullptr || function->GetFuncType() != asFUNC_SYSTEM)
        return {};
    if (function->GetObjectType() != nullptr)
    {
        if (IsDefaultArrayMethod(function, "opIndex") && function->GetParamCount() == 1)
        {
            int typeId = 0;
            function->GetParam(0, &typeId);
            if (typeId == asTYPEID_UINT32)
            {
                NativeCall call{NativeCallKind::ArrayIndex, Address(ArrayElementOrNull)};
                DescribeElements(function->GetObjectType(), call);
                return call;
            }
        }
        if (IsDefaultArrayMethod(function, "length") && function->GetParamCount() == 0)
            return {NativeCallKind::ArrayLength, Address(ArrayLengthOrMinusOne)};
        return {};
    }
    if (function->GetNamespace() != nullptr && function->GetNamespace()[0] != '\0')
        return {};
    // A host may register a function of its own under a math declaration:
    // the engine's address and the declaration must both be the table's.
    const void* registered = RegisteredAddress(function);
    if (registered == nullptr)
        return {};
    const char* declaration = function->GetDeclaration(false, false, false);
    for (const MathEntry& entry : kMathTable)
        if (entry.address == registered && std::strcmp(entry.declaration, declaration) == 0)
            return {entry.kind, entry.address};
    return {};
}

ArrayLayout FindArrayLayout(asITypeInfo* arrayType)
{
    // The layout is the add-on's, the same for every array once known.
    static std::mutex mutex;
    static ArrayLayout layout;
    static bool known = false;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!known && PrimitiveElementSize(arrayType) != 0)
    {
        layout = LookAtArray(arrayType);
        known = true;
    }
    return layout;
}

void* ArrayElementOrNull(void* array, asUINT index)
{
    auto* scriptArray = static_cast<CScriptArray*>(array);
    if (scriptArray == nullptr || index >= scriptArray->GetSize())
        return nullptr;
    return scriptArray->At(index);
}

long long ArrayLengthOrMinusOne(void* array)
{
    return array != nullptr ? static_cast<long long>(static_cast<CScriptArray*>(array)->GetSize()) : -1;
}

void AddRefHeldObject(asIScriptEngine* engine, void* object, asITypeInfo* type)
{
    if (object != nullptr)
        engine->AddRefScriptObject(object, type);
}

} // namespace Platform::AngelScriptJIT
