#pragma once

#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/TObjectFactory.h"
#include "Orvex/Runtime/TTypeTraits.h"

namespace Orvex::Runtime
{

// Registers the factory of (TClass, TInterface) while the program loads;
// `registered` is true when the registry accepted it (false for a pair that
// was already registered). A class is registered by instantiating this
// template explicitly in exactly one source file of its library, at namespace
// scope:
//
//     template struct Orvex::Runtime::TStaticFactory<CMyClass, IMyInterface>;
//
// The libraries are linked whole, so that file is never dropped by the linker.
template <typename TClass, typename TInterface>
struct TStaticFactory
{
    static const bool registered;
};

template <typename TClass, typename TInterface>
const bool TStaticFactory<TClass, TInterface>::registered = RegisterClassFactory(
    TTypeTraits<TClass>::GetGUID(), TTypeTraits<TInterface>::GetGUID(), TObjectFactory<TClass, TInterface>::Instance());

} // namespace Orvex::Runtime
