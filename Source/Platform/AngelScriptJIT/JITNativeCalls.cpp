#include "Platform/AngelScriptJIT/JITNativeCalls.h"

#include <angelscript/scriptarray.h>

#include <cmath>
#include <cstring>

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
                return {NativeCallKind::ArrayIndex, Address(ArrayElementOrNull)};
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

void* ArrayElementOrNull(void* array, asUINT index)
{
    auto* scriptArray = static_cast<CScriptArray*>(array);
    if (scriptArray == nullptr || index >= scriptArray->GetSize())
        return nullptr;
    return scriptArray->At(index);
}

void* ArrayElementCaching(void* array, asUINT index, ArrayElementCache* cache)
{
    void* element = ArrayElementOrNull(array, index);
    if (element == nullptr)
        return nullptr;
    auto* scriptArray = static_cast<CScriptArray*>(array);
    const int typeId = scriptArray->GetElementTypeId();
    if ((typeId & asTYPEID_MASK_OBJECT) != 0 && (typeId & asTYPEID_OBJHANDLE) == 0)
        return element;
    // The array's own addressing: the first element, and the step to the
    // second when there is one.
    const asUINT length = scriptArray->GetSize();
    auto* first = static_cast<char*>(scriptArray->At(0));
    cache->array = array;
    cache->data = first;
    cache->length = length;
    cache->elementSize =
        length > 1 ? static_cast<unsigned long long>(static_cast<char*>(scriptArray->At(1)) - first) : 0;
    return element;
}

long long ArrayLengthOrMinusOne(void* array)
{
    return array != nullptr ? static_cast<long long>(static_cast<CScriptArray*>(array)->GetSize()) : -1;
}

} // namespace Platform::AngelScriptJIT
