/*
 * Gathers the names in a model's objects dictionary into a sorted set, so tests can compare them
 * whole whatever order the iterator gives.
 */
#pragma once

#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/Containers/IConstValueIterator.h"

#include <memory>
#include <set>
#include <string>

namespace OrvexTest::SkinModel
{

// Every id the model's objects dictionary holds.
inline std::set<std::string> Ids(const Orvex::AppEngine::CSkinModel& model)
{
    std::set<std::string> ids;
    // The caller owns the iterator that GetNamesIterator returns.
    const std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> names(
        model.GetObjectsDictionary().GetNamesIterator());
    for (names->First(); !names->IsDone(); names->Next())
        ids.insert(names->GetValue());
    return ids;
}

} // namespace OrvexTest::SkinModel
