// The model factory reading the generated document with its 1,000 PARAM in
// the 10 items of a COLLECTION and a wildcard GROUP over them, against the
// flat document, in one run: each reading is ParseModel with the pre-parse
// into a new model, and the ratio is what building through collection items
// and following them with a group costs. Argument 0 leaves the group out,
// to tell the two costs apart: the pre-parse requires the ids under the
// pattern's parents (bank[*].p*), so every sub-object of the items'
// parameters is built too.
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/DataModel/IConstObjectsGroup.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Support/CollectionsModelDocument.h"
#include "Support/GeneratedModelDocument.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace
{

using Clock = std::chrono::steady_clock;

// The members of the group "all" after the reading, -1 without the group;
// the reading's time is added to the total.
int ReadIntoNewModel(const std::string& path, Clock::duration& total, bool& parsed)
{
    OrvexBench::CSilentLog log;
    Orvex::AppEngine::CSkinParser parser(&log);
    Orvex::AppEngine::CSkinModel model(nullptr, nullptr);
    Orvex::AppEngine::CSkinModelFactory factory(&log, &parser, &model, nullptr);
    factory.SetScriptEngineFactory(nullptr);
    const Clock::time_point start = Clock::now();
    parsed = factory.ParseModel(path.c_str(), true);
    total += Clock::now() - start;
    Orvex::Runtime::IDynamicObject* object = model.GetObjectsDictionary().GetObject("all");
    auto* group = object != nullptr ? static_cast<Orvex::DataModel::IConstObjectsGroup*>(
                                          object->GetObject(Orvex::Runtime::GUIDs::TypeGUID::IConstObjectsGroup))
                                    : nullptr;
    if (group == nullptr)
        return -1;
    int members = 0;
    const std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> names(
        group->GetObjects().GetNamesIterator());
    for (names->First(); !names->IsDone(); names->Next())
        ++members;
    return members;
}

void BM_CollectionsModelAgainstFlatModel(benchmark::State& state)
{
    const std::string flat = OrvexBench::WriteGeneratedModelDocument();
    const bool withGroup = state.range(0) != 0;
    const std::string collections =
        flat.empty() ? std::string() : OrvexBench::WriteCollectionsModelDocument(flat, withGroup);
    if (collections.empty())
    {
        state.SkipWithError("cannot write the generated documents");
        OrvexBench::RemoveGeneratedModelDocument(flat);
        return;
    }
    Clock::duration collectionsTime{};
    Clock::duration flatTime{};
    for (auto _ : state)
    {
        const Clock::duration before = collectionsTime;
        bool collectionsParsed = false;
        bool flatParsed = false;
        const int members = ReadIntoNewModel(collections, collectionsTime, collectionsParsed);
        ReadIntoNewModel(flat, flatTime, flatParsed);
        if (!collectionsParsed || !flatParsed || members != (withGroup ? 1000 : -1))
        {
            state.SkipWithError("the generated documents do not build");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(collectionsTime - before).count());
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(collectionsTime).count() / std::chrono::duration<double>(flatTime).count();
    std::remove(collections.c_str());
    OrvexBench::RemoveGeneratedModelDocument(flat);
}
BENCHMARK(BM_CollectionsModelAgainstFlatModel)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
