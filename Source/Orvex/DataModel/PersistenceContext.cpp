/*
 * Decides whether metadata applies in the context named by the attributes, once for persistence
 * and once for locking, and reads numeric metadata items. Both decisions fetch the context first,
 * then the metadata's list, and leave the comparison to one shared matcher.
 */
#include "Orvex/DataModel/PersistenceContext.h"

#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/StringUtilities.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/TMetadataItem.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::DataModel
{

namespace
{

const char* GetContext(const Containers::IConstNamedAttributes* attributes)
{
    return attributes != nullptr ? attributes->GetAttribute(kApplicativeContextAttribute) : nullptr;
}

} // namespace

bool MatchesContextList(const char* context, const char* list)
{
    if (context == nullptr || context[0] == '\0' || list == nullptr || list[0] == '\0')
        return false;
    // A leading '-' turns the list into exclusions: "-Preset;Bank" rejects the context "Preset"
    // and accepts "Song". The sign covers the whole list, not just its first name.
    if (list[0] == '-')
        return !Core::ContainsToken(context, list + 1, ';');
    if (list[0] == '+')
        return Core::ContainsToken(context, list + 1, ';');
    return Core::ContainsToken(context, list, ';');
}

bool IsInPersistenceContext(const Containers::IConstNamedAttributes* attributes,
                            const Runtime::INamedObjectsFactory* metadata)
{
    const char* context = GetContext(attributes);
    // Without a context, or without an item below, nothing restricts persistence. An item with an
    // empty list is different: it matches no context.
    if (context == nullptr)
        return true;
    TMetadataItem<IConstCaptureString> item(metadata, "persistence_context",
                                            Runtime::GUIDs::TypeGUID::IConstCaptureString);
    if (!item)
        return true;
    return MatchesContextList(context, item->GetValue());
}

bool IsInLockContext(const Containers::IConstNamedAttributes* attributes, const Runtime::INamedObjectsFactory* metadata)
{
    const char* context = GetContext(attributes);
    // The opposite of persistence: without a context nothing counts as locked.
    if (context == nullptr)
        return false;
    TMetadataItem<IConstCaptureString> item(metadata, "lock_context", Runtime::GUIDs::TypeGUID::IConstCaptureString);
    // Metadata that names no lock context behaves as if it listed "Preset" alone.
    if (!item)
        return MatchesContextList(context, "Preset");
    return MatchesContextList(context, item->GetValue());
}

bool GetMetadataParam(const Runtime::INamedObjectsFactory* metadata, const char* itemName, double& value)
{
    TMetadataItem<IConstCaptureParam> item(metadata, itemName, Runtime::GUIDs::TypeGUID::IConstCaptureParam);
    // The value is left untouched here, so a caller can set its default beforehand.
    if (!item)
        return false;
    value = item->GetValue();
    return true;
}

} // namespace Orvex::DataModel
