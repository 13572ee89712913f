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
    // ArrayIndex: the size of an element in the array's buffer (0 when the
    // element type is not known here), and whether the element there is a
    // pointer to the object (objects that are not handles).
    int elementSize = 0;
    bool elementIsPointer = false;
};

// What a call to `function` can be replaced with; None for everything that
// is not a plain math function or an array access of the default array type.
NativeCall FindNativeCall(AngelScript::asIScriptFunction* function);

// Where the default array keeps its elements, so that compiled code reads
// them without a call: the array object holds a pointer to its buffer at
// `bufferOffset`; the buffer holds the element count (32 bits) at
// `lengthOffset` and element 0 at `dataOffset`. The buffer type is private
// to the add-on, so the offsets come from looking at a real array of
// `arrayType` (an array of a primitive type) the first time; `valid` is
// false when that could not be done or did not give a consistent answer,
// and compiled code then calls the helpers below.
struct ArrayLayout
{
    bool valid = false;
    int bufferOffset = 0;
    int lengthOffset = 0;
    int dataOffset = 0;
};
ArrayLayout FindArrayLayout(AngelScript::asITypeInfo* arrayType);

// The element's address, or null when the array is null or the index out of
// range: the virtual machine then makes the call and raises its exception.
void* ArrayElementOrNull(void* array, AngelScript::asUINT index);
// The length, or -1 for a null array.
long long ArrayLengthOrMinusOne(void* array);

// Takes the reference that compiled code did not take for an object held
// in a variable, before the virtual machine takes over that variable.
void AddRefHeldObject(AngelScript::asIScriptEngine* engine, void* object, AngelScript::asITypeInfo* type);

} // namespace Platform::AngelScriptJIT
