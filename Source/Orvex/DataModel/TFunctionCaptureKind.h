#pragma once

#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/DataModel/TObjectValue.h"

namespace Orvex::DataModel
{

// The capture kind of a function object (a curve's function of one variable,
// a surface's function of two): held as an owned clone or an adopted pointer,
// compared with TEquals, its default taken from the info, and without a text
// form of its own (the info's name stands for it).
template <typename TFunction, typename TInfo, typename TEquals>
struct TFunctionCaptureKind
{
    using ValueType = const TFunction&;
    template <typename TEventProvider>
    using Holder = TObjectValue<TFunction, TEventProvider, TEquals>;

    template <typename CInfo>
    static CInfo MakeInfo()
    {
        return CInfo();
    }

    static const TFunction& GetDefault(const TInfo& info) { return info.GetDefaultFunction(); }

    static char* ValueToString(const TInfo& info, const TFunction&)
    {
        return CoreUtilities::CopyString(info.GetName());
    }

    template <typename TObject>
    static bool SetValueFromString(TObject&, const char*)
    {
        return false;
    }
};

} // namespace Orvex::DataModel
