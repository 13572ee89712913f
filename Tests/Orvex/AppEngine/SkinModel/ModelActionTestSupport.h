#pragma once

#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/ICollection.h"
#include "Orvex/DataModel/ICollectionItem.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"

#include <atomic>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace OrvexTest
{

// Attributes of an ACTION element.
inline Orvex::Containers::CNamedAttributes MakeAttributes(
    std::initializer_list<std::pair<const char*, const char*>> values)
{
    Orvex::Containers::CNamedAttributes attributes;
    for (const auto& [name, value] : values)
        attributes.SetAttribute(name, value);
    return attributes;
}

// The texts of a log's messages, in order.
inline std::vector<std::string> LogTexts(const Orvex::CoreUtilities::CMemMessageLog& log)
{
    // The texts are copied into strings, so the result stays valid after the log is changed or
    // destroyed.
    std::vector<std::string> texts;
    for (std::int32_t i = 0; i < log.GetMessageCount(); ++i)
        texts.emplace_back(log.GetMessageText(i));
    return texts;
}

// A command that appends its name to a shared trace when it runs.
class CTraceCommand : public Orvex::Core::ICommand
{
public:
    CTraceCommand(std::string name, std::string* trace) : m_name(std::move(name)), m_trace(trace) {}
    // Names are joined without a separator: running "A" and then "B" leaves "AB". The trace
    // belongs to the caller and must outlive the command.
    void Execute() override { *m_trace += m_name; }

private:
    std::string m_name;
    std::string* m_trace;
};

// A model for custom actions: objects registered by id through the data
// model's builder (not owned), and the ids asked for, in order.
class CFakeAppModel : public Orvex::AppEngine::IAppModelConnect
{
public:
    // The builder is given the parameter and not m_invoker, which is declared after it and so not
    // yet set at that point. Without an argument, GetThreadInvoker returns null.
    explicit CFakeAppModel(Orvex::System::IThreadInvoker* invoker = nullptr)
        : m_builder(nullptr, nullptr, invoker), m_invoker(invoker)
    {
    }

    Orvex::Runtime::IDynamicObject* GetObject(const char* id) override
    {
        // The id is noted before the look-up, so ids that turn out to be missing appear in the
        // trace too. It must not be null, because a string is built from it.
        asked.emplace_back(id);
        return m_objects.GetObject(id);
    }
    Orvex::System::IThreadInvoker* GetThreadInvoker() override { return m_invoker; }
    Orvex::System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    void Add(const char* id, Orvex::DataModel::ICaptureParam& object)
    {
        // The wrapper refers to the caller's object by address, so that object must outlive this
        // model. The same holds for the other overloads, which differ in the builder call that
        // matches the static type of the argument.
        m_objects.AddObject(id, m_builder.CreateParamObject(&object, false, 0), 1);
    }
    void Add(const char* id, Orvex::DataModel::ICaptureString& object)
    {
        m_objects.AddObject(id, m_builder.CreateStringObject(&object, false, 0), 1);
    }
    void Add(const char* id, Orvex::DataModel::ICaptureCustomProperty& object)
    {
        m_objects.AddObject(id, m_builder.CreateCustomPropertyObject(&object, false, 0), 1);
    }
    void Add(const char* id, Orvex::DataModel::ICollection& object)
    {
        m_objects.AddObject(id, m_builder.CreateCollectionObject(&object, false, 0), 1);
    }
    void Add(const char* id, const Orvex::DataModel::Objects::IConstAction& object)
    {
        m_objects.AddObject(id, m_builder.CreateActionObject(&object, false, 0), 1);
    }

    std::vector<std::string> asked;

private:
    Orvex::DataModel::CDynamicObjectBuilder m_builder;
    Orvex::System::IThreadInvoker* m_invoker;
    Orvex::Runtime::CDynamicObjectsDictionary m_objects;
};

// A collection item with the sub-objects the model actions write: the strings
// "name", "path", "relative_path", "absolute_path" and the parameters "x", "y".
class CFakeCollectionItem : public Orvex::DataModel::ICollectionItem
{
public:
    CFakeCollectionItem() : m_builder(nullptr, nullptr, nullptr)
    {
        // The dictionary holds wrappers around this item's own members. An item must therefore
        // stay at one address, which is why the collection keeps its items behind unique_ptr.
        for (std::size_t i = 0; i < kStringCount; ++i)
            m_objects.AddObject(kStringNames[i], m_builder.CreateStringObject(&strings[i], false, 0), 1);
        x.GetEditableInfo().SetMin(-10.0);
        x.GetEditableInfo().SetMax(10.0);
        y.GetEditableInfo().SetMin(-10.0);
        y.GetEditableInfo().SetMax(10.0);
        m_objects.AddObject("x", m_builder.CreateParamObject(&x, false, 0), 1);
        m_objects.AddObject("y", m_builder.CreateParamObject(&y, false, 0), 1);
    }

    Orvex::Runtime::IDynamicObject* GetObject(const char* localId) override { return m_objects.GetObject(localId); }
    void Disconnect() override {}

    std::string Text(const char* name) const
    {
        // An unknown name and a string without a value both give an empty text, so a test cannot
        // tell the two apart from the result.
        for (std::size_t i = 0; i < kStringCount; ++i)
        {
            if (std::string(kStringNames[i]) == name)
                return strings[i].GetValue() != nullptr ? strings[i].GetValue() : "";
        }
        return "";
    }

    static constexpr std::size_t kStringCount = 4;
    // The position ties a name to its storage: "relative_path" at index 2 is strings[2]. A new
    // name needs kStringCount raised with it.
    static constexpr const char* kStringNames[kStringCount] = {"name", "path", "relative_path", "absolute_path"};
    Orvex::DataModel::Objects::CCaptureString strings[kStringCount];
    Orvex::DataModel::Objects::CCaptureParam x;
    Orvex::DataModel::Objects::CCaptureParam y;

private:
    // Declared after the captures, so the wrappers in the dictionary are destroyed before the
    // objects they refer to.
    Orvex::DataModel::CDynamicObjectBuilder m_builder;
    Orvex::Runtime::CDynamicObjectsDictionary m_objects;
};

// A collection of fake items, clamped to a maximum count, that records any
// use from a thread other than the one that made it.
class CFakeCollection : public Orvex::DataModel::ICollection
{
public:
    explicit CFakeCollection(int maxCount = 1 << 20) : m_maxCount(maxCount) {}

    int GetCount() const override
    {
        CheckThread();
        return static_cast<int>(m_items.size());
    }
    void SetCount(int count) override
    {
        CheckThread();
        ++setCounts;
        // Clamping comes first, so listeners are told the count that will really apply. With a
        // maximum of 3, SetCount(5) announces 3 and SetCount(-1) announces 0. During that
        // notification GetCount still gives the old count and the old items still exist; shrinking
        // destroys the tail only afterwards.
        count = std::max(0, std::min(count, m_maxCount));
        m_countChanging.Notify(count);
        m_items.resize(static_cast<std::size_t>(count));
        // Growing appends null pointers, and only those are filled. Items that survive keep their
        // values and addresses, and listeners of the changed event find no null item.
        for (auto& item : m_items)
        {
            if (item == nullptr)
                item = std::make_unique<CFakeCollectionItem>();
        }
        m_itemsChanged.Notify();
    }
    Orvex::Core::TIArgEventProvider<int>& GetCountChangingEvent() const override { return m_countChanging; }
    Orvex::Core::IEventProvider& GetItemsChangedEvent() const override { return m_itemsChanged; }
    Orvex::DataModel::ICollectionItem* GetItem(int index) const override { return Item(index); }
    CFakeCollectionItem* Item(int index) const
    {
        CheckThread();
        if (index < 0 || index >= static_cast<int>(m_items.size()))
            return nullptr;
        return m_items[static_cast<std::size_t>(index)].get();
    }
    bool Precompile() override { return true; }
    void Disconnect() override {}

    // Every item's text of that name, in order.
    std::vector<std::string> Texts(const char* name) const
    {
        std::vector<std::string> texts;
        for (const auto& item : m_items)
            texts.push_back(item->Text(name));
        return texts;
    }

    // Once set it stays set, so a test can check it after the work is done. It is atomic because
    // another thread may write it, and mutable because const reads are checked too.
    mutable std::atomic<bool> usedOffThread{false};
    int setCounts = 0;

private:
    void CheckThread() const
    {
        if (std::this_thread::get_id() != m_thread)
            usedOffThread = true;
    }

    // Taken at construction, so the collection has to be made on the thread that is meant to use
    // it.
    std::thread::id m_thread = std::this_thread::get_id();
    int m_maxCount;
    std::vector<std::unique_ptr<CFakeCollectionItem>> m_items;
    mutable Orvex::Core::TArgEventProvider<int> m_countChanging;
    mutable Orvex::Core::CEventProvider m_itemsChanged;
};

} // namespace OrvexTest
