/*
 * Lets a capture object hold text: the specialisation supplies the holder, the default and the
 * string conversions, and the traits give the read-only and writable interfaces their runtime
 * names and GUIDs. A new TCaptureObject makes its info first and then stores that info's default.
 * Later writes count as changes only when StringEquals finds the texts different.
 */
#pragma once

#include "Orvex/Core/TValue.h"
#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/DataModel/CaptureValueEquals.h"
#include "Orvex/DataModel/Objects/IConstStringInfo.h"
#include "Orvex/DataModel/TCaptureKind.h"
#include "Orvex/DataModel/TICaptureObject.h"
#include "Orvex/Runtime/TTypeTraits.h"

namespace Orvex::DataModel
{

// Texts, kept as private copies.
template <>
struct TCaptureKind<Objects::IConstStringInfo>
{
    using ValueType = const char*;
    template <typename TEventProvider>
    using Holder = Core::TValue<const char*, TEventProvider, StringEquals>;

    template <typename CInfo>
    static CInfo MakeInfo()
    {
        return CInfo();
    }

    static const char* GetDefault(const Objects::IConstStringInfo& info) { return info.GetDefault(); }

    // A null value reads as "".
    static char* ValueToString(const Objects::IConstStringInfo&, const char* value)
    {
        // The result is a separate new[] text even for null, so the caller releases it the same
        // way in both cases.
        return CoreUtilities::CopyString(value != nullptr ? value : "");
    }

    template <typename TObject>
    static bool SetValueFromString(TObject& object, const char* text)
    {
        // Text needs no parsing, so this cannot report failure; going through SetValue keeps the
        // object's lock, store hook and value-written event in play.
        object.SetValue(text);
        return true;
    }
};

using IConstCaptureString = TIConstCaptureObject<const char*, Objects::IConstStringInfo>;
using ICaptureString = TICaptureObject<const char*, Objects::IConstStringInfo>;

} // namespace Orvex::DataModel

namespace Orvex::Runtime
{

template <>
struct TTypeTraits<DataModel::IConstCaptureString>
{
    static const char* GetName() { return GUIDs::TypeName::IConstCaptureString; }
    static const char* GetGUID() { return GUIDs::TypeGUID::IConstCaptureString; }
};

template <>
struct TTypeTraits<DataModel::ICaptureString>
{
    static const char* GetName() { return GUIDs::TypeName::ICaptureString; }
    static const char* GetGUID() { return GUIDs::TypeGUID::ICaptureString; }
};

} // namespace Orvex::Runtime
