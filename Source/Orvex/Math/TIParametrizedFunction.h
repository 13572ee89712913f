#pragma once

#include "Orvex/Containers/IConstValueIterator.h"

namespace Orvex::Math
{

class IBinaryFunction;
class IFunction;

// A formula's function (of kind T: IFunction, IBinaryFunction or IConstant)
// together with its named parameters, set by name. Formula model objects set
// the parameters when the model objects bound to the names change, on the
// thread that changes them; nothing here locks.
template <typename T>
class TIParametrizedFunction
{
public:
    // The built function (null before one is set); it stays owned by the
    // parametrized function.
    virtual const T* GetFunction() const = 0;
    // Gives every constant of that name the value. True when the name exists,
    // whether or not a value changed; false (nothing changed) for a null or
    // unknown name.
    virtual bool SetParameter(const char* name, double value) = 0;
    // Gives every call of the function variable of that name one clone of the
    // function (the caller keeps its own). True when the name exists; false
    // for a null or unknown name.
    virtual bool SetFunctionParameter(const char* name, const IFunction& function) = 0;
    virtual bool SetBinaryFunctionParameter(const char* name, const IBinaryFunction& function) = 0;
    // New iterators over the names, each name once; the caller deletes them.
    // They must not outlive the parametrized function.
    virtual Containers::IConstValueIterator<const char*>* GetParameterNames() const = 0;
    virtual Containers::IConstValueIterator<const char*>* GetFunctionParameterNames() const = 0;
    virtual Containers::IConstValueIterator<const char*>* GetBinaryFunctionParameterNames() const = 0;
    virtual ~TIParametrizedFunction() = default;
};

} // namespace Orvex::Math
