/*
 * Finds a model object by id, asks it for one interface by type GUID and, on request, logs why
 * that failed. GetObjectOfType does the look-up through the dictionary's virtual GetObject and
 * hands each failure to Report. GetKindWord gives the word for the wrong-type line from a fixed
 * table.
 */
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <cstring>

namespace Orvex::AppEngine
{

namespace
{

struct SKind
{
    const char* guid;
    const char* word;
};

namespace TypeGUID = Runtime::GUIDs::TypeGUID;

// The words are part of the lines users read in loading reports.
constexpr SKind kKinds[] = {
    {TypeGUID::ICaptureParam, "parameter"},
    {TypeGUID::ICaptureCurve, "curve"},
    {TypeGUID::ICaptureSurface, "surface"},
    {TypeGUID::ICaptureString, "string"},
    {TypeGUID::ICaptureCustomProperty, "custom property"},
    {TypeGUID::IConstCaptureParam, "read only parameter"},
    {TypeGUID::IConstCaptureCurve, "read only curve"},
    {TypeGUID::IConstCaptureSurface, "read only surface"},
    {TypeGUID::IConstCaptureString, "read only string"},
    {TypeGUID::IConstCaptureCustomProperty, "read only custom property"},
    {TypeGUID::IConstAction, "action"},
    {TypeGUID::IConstCollection, "read only collection"},
    {TypeGUID::IEventProvider, "event"},
    {TypeGUID::ISkinModel, "model"},
    {TypeGUID::IDynamicObject, "object"},
    {TypeGUID::IConstParamInfo, "parameter info"},
};

// Expects a non-null log. A null kind means tail already ends the line; otherwise the kind
// completes it, so id "a" with "curve" gives "a: Unknown curve identifier (wrong object type).".
void Report(Core::IMessageLog* log, const char* id, const char* tail, const char* kind)
{
    Core::CCharString message(id != nullptr ? id : "");
    message.Append(tail);
    if (kind != nullptr)
    {
        message.Append(kind);
        message.Append(" identifier (wrong object type).");
    }
    log->LogMessage(Core::IMessageLog::kError, message.GetString(), 0);
}

} // namespace

const char* IConstAppObjectsDictionary::GetKindWord(const char* typeGUID)
{
    // GUIDs are compared as text, so any copy of the constant matches; typeGUID must not be null.
    for (const SKind& kind : kKinds)
        if (std::strcmp(kind.guid, typeGUID) == 0)
            return kind.word;
    return "object";
}

void* IConstAppObjectsDictionary::GetObjectOfType(const char* id, const char* typeGUID, bool report)
{
    Runtime::IDynamicObject* object = id != nullptr ? GetObject(id) : nullptr;
    // The log stays null when no report is wanted, so the null checks below cover both cases.
    Core::IMessageLog* log = report ? GetMessageLog() : nullptr;
    if (object == nullptr)
    {
        if (log != nullptr)
            Report(log, id, ": Unknown identifier (object does not exist).", nullptr);
        return nullptr;
    }
    // The void pointer holds an IDynamicObject address, so a caller passing no GUID must cast it
    // back to exactly that type.
    if (typeGUID == nullptr)
        return object;
    void* result = object->GetObject(typeGUID);
    if (result == nullptr && log != nullptr)
        Report(log, id, ": Unknown ", GetKindWord(typeGUID));
    return result;
}

} // namespace Orvex::AppEngine
