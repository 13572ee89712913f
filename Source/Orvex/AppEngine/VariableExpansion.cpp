/*
 * Replaces delimiter-name-delimiter references in text by looking the names up in an attribute
 * table. ExpandVariables does the work on one string; the two table functions run it over the
 * values that hold the delimiter, one writing changed values back and the other filling a second
 * table. Expansion draws on the current parse budget, if there is one, and a string that can't be
 * paid for keeps its old text.
 */
#include "Orvex/AppEngine/VariableExpansion.h"

#include "Orvex/AppEngine/CParseBudget.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CCharString.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace Orvex::AppEngine
{

bool ExpandVariables(const Containers::IConstNamedAttributes& values, Core::CCharString& text, char delimiter)
{
    const char* source = text.GetString();
    const char* b = std::strchr(source, delimiter);
    if (b == nullptr)
        return false;

    CParseBudget* budget = CParseBudget::GetCurrent();
    Core::CCharString output;
    output.Reserve(text.GetLength() + 32);
    Core::CCharString name;
    // pos marks the end of the source already replaced, b the delimiter that may open a reference
    // and c the next one. All point into text, so text must stay untouched until the swap.
    const char* pos = source;
    bool changed = false;
    for (const char* c = std::strchr(b + 1, delimiter); c != nullptr; c = std::strchr(b + 1, delimiter))
    {
        name.Assign("");
        name.Append(b + 1, static_cast<std::int32_t>(c - b - 1));
        const char* value = values.GetAttribute(name.GetString());
        if (value != nullptr)
        {
            const std::int32_t valueLength = static_cast<std::int32_t>(std::strlen(value));
            // For "$x$y$" with both names known, pos is 3 after the first hit while b is 2, so the
            // second piece must be clamped to 0 rather than become -1.
            const std::int32_t pieceLength = b > pos ? static_cast<std::int32_t>(b - pos) : 0;
            // Charged before appending, and summed in 64 bits so that two large lengths can't
            // overflow. Returning here drops output and leaves text as it was.
            if (budget != nullptr && !budget->SpendText(static_cast<std::int64_t>(pieceLength) + valueLength))
                return false;
            output.Append(pos, pieceLength);
            // Inserted text isn't scanned again: a value that itself holds the delimiter goes in
            // literally.
            output.Append(value, valueLength);
            changed = true;
            pos = c + 1;
        }
        b = c;
    }
    if (!changed)
        return false;
    const std::int32_t restLength = static_cast<std::int32_t>(std::strlen(pos));
    if (budget != nullptr && !budget->SpendText(restLength))
        return false;
    output.Append(pos, restLength);
    text.Swap(output);
    return true;
}

bool ExpandVariablesInAttributes(const Containers::IConstNamedAttributes& values,
                                 Containers::INamedAttributes& attributes, char delimiter)
{
    // Changes are gathered first: writing while the iterators walk the table
    // would invalidate them.
    std::vector<std::pair<Core::CCharString, Core::CCharString>> changes;
    {
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes.GetNamesIterator());
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> items(attributes.GetValuesIterator());
        for (names->First(), items->First(); !names->IsDone() && !items->IsDone(); names->Next(), items->Next())
        {
            const char* value = items->GetValue();
            if (value == nullptr || std::strchr(value, delimiter) == nullptr)
                continue;
            Core::CCharString text(value);
            // All lookups come before the first write, so the result doesn't depend on table order
            // even if both arguments view one table.
            if (ExpandVariables(values, text, delimiter))
                changes.emplace_back(Core::CCharString(names->GetValue()), std::move(text));
        }
    }
    for (const auto& [name, text] : changes)
        attributes.SetAttribute(name.GetString(), text.GetString());
    return !changes.empty();
}

void CopyExpandedAttributes(const Containers::IConstNamedAttributes& values,
                            const Containers::IConstNamedAttributes& source, Containers::INamedAttributes& out,
                            char delimiter)
{
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(source.GetNamesIterator());
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> items(source.GetValuesIterator());
    Core::CCharString text;
    for (names->First(), items->First(); !names->IsDone() && !items->IsDone(); names->Next(), items->Next())
    {
        const char* value = items->GetValue();
        if (value != nullptr && std::strchr(value, delimiter) != nullptr)
        {
            text.Assign(value);
            // value then points into text, which lives outside the loop and isn't reassigned until
            // SetAttribute has returned. When nothing was replaced, the source's own string is
            // passed on.
            if (ExpandVariables(values, text, delimiter))
                value = text.GetString();
        }
        out.SetAttribute(names->GetValue(), value);
    }
}

bool HasDelimiter(const Containers::IConstNamedAttributes& attributes, char delimiter)
{
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> items(attributes.GetValuesIterator());
    for (items->First(); !items->IsDone(); items->Next())
    {
        const char* value = items->GetValue();
        // A single delimiter is enough, so true doesn't promise that ExpandVariables would replace
        // anything.
        if (value != nullptr && std::strchr(value, delimiter) != nullptr)
            return true;
    }
    return false;
}

} // namespace Orvex::AppEngine
