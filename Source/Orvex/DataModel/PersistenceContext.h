#pragma once

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::Runtime
{
class INamedObjectsFactory;
}

namespace Orvex::DataModel
{

// The stream attribute naming why a state is saved or restored.
inline constexpr char kApplicativeContextAttribute[] = "ApplicativeContext";

// Whether a context matches a list of ";"-separated contexts. "-" first
// inverts the list, "+" first is the same as no prefix; case counts; an empty
// context or list never matches.
bool MatchesContextList(const char* context, const char* list);

// True without attributes, without a context attribute or without the
// "persistence_context" item; else whether the context matches its list.
bool IsInPersistenceContext(const Containers::IConstNamedAttributes* attributes,
                            const Runtime::INamedObjectsFactory* metadata);

// False without attributes or context attribute; else whether the context
// matches the "lock_context" item's list ("Preset" when absent).
bool IsInLockContext(const Containers::IConstNamedAttributes* attributes,
                     const Runtime::INamedObjectsFactory* metadata);

// The value of a parameter item, or false when the item is absent.
bool GetMetadataParam(const Runtime::INamedObjectsFactory* metadata, const char* itemName, double& value);

} // namespace Orvex::DataModel
