#pragma once

#include <angelscript.h>

// The application functions that compiled code calls itself instead of
// returning to the virtual machine for them.
namespace Platform::AngelScriptJIT
{

enum class NativeCallKind
{
    None,
    // double f(double) or float f(float) from the math table.
    UnaryDouble,
    UnaryFloat,
    // double f(double, double) or float f(float, float).
    BinaryDouble,
    BinaryFloat,
    // The default array's `opIndex(uint)` and `length()`.
    ArrayIndex,
    ArrayLength
};

struct NativeCall
{
    NativeCallKind kind = NativeCallKind::None;
    // The function to call: a math function, or one of the array helpers.
    const void* address = nullptr;
};

// What a call to `function` can be replaced with; None for everything that
// is not a plain math function or an array access of the default array type.
NativeCall FindNativeCall(AngelScript::asIScriptFunction* function);

// The element's address, or null when the array is null or the index out of
// range: the virtual machine then makes the call and raises its exception.
void* ArrayElementOrNull(void* array, AngelScript::asUINT index);
// The array whose elements compiled code reads without calls while it runs:
// element i of `array` (below `length`) sits at data + i * elementSize.
struct ArrayElementCache
{
    void* array;
    char* data;
    unsigned long long length;
    unsigned long long elementSize;
};

// As ArrayElementOrNull, and fills `cache` with the array when its elements
// lie in one buffer (values and handles; not objects held by reference).
void* ArrayElementCaching(void* array, AngelScript::asUINT index, ArrayElementCache* cache);
// The length, or -1 for a null array.
long long ArrayLengthOrMinusOne(void* array);

} // namespace Platform::AngelScriptJIT
