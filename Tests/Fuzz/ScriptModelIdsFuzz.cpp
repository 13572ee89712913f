// libFuzzer entry (executable FuzzScriptModelIds) for the object ids of a
// skin model as the model script engine reads them: each line of the input is
// an id published in the model, next to a collection "list" of three items.
// The engine turns them into script classes and objects, looks every id up
// again, and replaces "this" in the input as in a snippet.
#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/AppEngineAngelScript/CASAppScriptEngine.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/IConstCollection.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr std::size_t kMaxIds = 64;
constexpr std::size_t kMaxIdLength = 256;

class CThreeItems : public virtual Orvex::DataModel::IConstCollection
{
public:
    std::int32_t GetCount() const override { return 3; }
    void Disconnect() override {}
    Orvex::Core::TIArgEventProvider<int>& GetCountChangingEvent() const override { return m_counting; }
    Orvex::Core::IEventProvider& GetItemsChangedEvent() const override { return m_changed; }
    Orvex::DataModel::ICollectionItem* GetItem(int) const override { return nullptr; }
    bool Precompile() override { return true; }

private:
    mutable Orvex::Core::TArgEventProvider<int> m_counting;
    mutable Orvex::Core::CEventProvider m_changed;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= input.size() && ids.size() < kMaxIds)
    {
        const std::size_t end = input.find('\n', start);
        const std::string id = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!id.empty() && id.size() <= kMaxIdLength && id.find('\0') == std::string::npos)
            ids.push_back(id);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }

    Orvex::DataModel::Objects::CCaptureParam param;
    CThreeItems list;
    {
        Orvex::Runtime::CDynamicObjectsDictionary objects;
        const Orvex::DataModel::CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
        auto* collection = new Orvex::Runtime::CDynamicObject();
        collection->AddInterface<Orvex::DataModel::IConstCollection>(
            &list, 0, Orvex::DataModel::IConstCollection::GetStaticTypeGUID());
        objects.AddObject("list", collection, 1);
        for (const std::string& id : ids)
            objects.AddObject(id.c_str(), builder.CreateParamObject(&param, false, 0), 1);

        Orvex::AppEngineAngelScript::CASAppScriptEngine engine;
        if (!engine.Init())
            std::abort();
        engine.PreCompile(objects, nullptr);
        engine.BuildScriptModel(objects);
        for (const std::string& id : ids)
            engine.GetObjectById(id);
        engine.Disconnect();
    }
    Orvex::AppEngineAngelScript::CASAppScriptEngine::ReplaceThis(input, "gui.knob");
    return 0;
}
