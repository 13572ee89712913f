#include "Platform/AngelScriptJIT/JITNativeCalls.h"

#include <angelscript/scriptarray.h>

#include <cmath>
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

// The math add-on registers these from the C library; calling the same
// functions gives the same bits.
const MathEntry kMathTable[] = {
    {"double sqrt(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::sqrt)},
    {"double sin(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::sin)},
    {"double cos(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::cos)},
    {"double tan(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::tan)},
    {"double asin(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::asin)},
    {"double acos(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::acos)},
    {"double atan(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::atan)},
    {"double sinh(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::sinh)},
    {"double cosh(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::cosh)},
    {"double tanh(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::tanh)},
    {"double log(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::log)},
    {"double log10(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::log10)},
    {"double exp(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::exp)},
    {"double ceil(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::ceil)},
    {"double floor(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::floor)},
    {"double abs(double)", NativeCallKind::UnaryDouble, Address<double(double)>(std::fabs)},
    {"double pow(double, double)", NativeCallKind::BinaryDouble, Address<double(double, double)>(std::pow)},
    {"double atan2(double, double)", NativeCallKind::BinaryDouble, Address<double(double, double)>(std::atan2)},
    {"float sqrt(float)", NativeCallKind::UnaryFloat, Address<float(float)>(std::sqrt)},
    {"float sin(float)", NativeCallKind::UnaryFloat, Address<float(float)>(std::sin)},
    {"float cos(float)", NativeCallKind::UnaryFloat, Address<float(float)>(std::cos)},
    {"float tan(float)", NativeCallKind::UnaryFloat, Address<float(float)>(std::tan)},
    {"float log(float)", NativeCallKind::UnaryFloat, Address<float(float)>(std::log)},
    {"float exp(float)", NativeCallKind::UnaryFloat, Address<float(float)>(std::exp)},
    {"float ceil(float)", NativeCallKind::UnaryFloat, Address<float(float)>(std::ceil)},
    {"float floor(float)", NativeCallKind::UnaryFloat, Address<float(float)>(std::floor)},
    {"float abs(float)", NativeCallKind::UnaryFloat, Address<float(float)>(std::fabs)},
    {"float pow(float, float)", NativeCallKind::BinaryFloat, Address<float(float, float)>(std::pow)},
};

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
    const char* declaration = function->GetDeclaration(false, false, false);
    for (const MathEntry& entry : kMathTable)
        if (std::strcmp(entry.declaration, declaration) == 0)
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
