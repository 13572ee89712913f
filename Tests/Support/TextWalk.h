#pragma once

#include "Orvex/Containers/IConstValueIterator.h"

#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{

// Every text of a names iterator, from its first.
inline std::vector<std::string> WalkTexts(Orvex::Containers::IConstValueIterator<const char*>& texts)
{
    std::vector<std::string> result;
    for (texts.First(); !texts.IsDone(); texts.Next())
        result.emplace_back(texts.GetValue());
    return result;
}

// The same over an iterator handed over by a factory (deleted here; null
// gives nothing).
inline std::vector<std::string> WalkTexts(Orvex::Containers::IConstValueIterator<const char*>* texts)
{
    std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> owned(texts);
    return owned ? WalkTexts(*owned) : std::vector<std::string>{};
}

} // namespace OrvexTest
