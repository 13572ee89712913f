#pragma once

#include "Orvex/AppEngine/SkinModel/IItemModelBuilder.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Support/CSkinModelDouble.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{

// Owned by an item's model: its parameter "x", and a mark in the trace when
// the model destroys it (with the model's other objects).
class CItemObjects : public Orvex::Core::IDestroy
{
public:
    CItemObjects(std::string name, std::vector<std::string>* destroyed)
        : m_name(std::move(name)), m_destroyed(destroyed)
    {
    }
    ~CItemObjects() override
    {
        if (m_destroyed != nullptr)
            m_destroyed->push_back(m_name);
    }

    Orvex::DataModel::Objects::CCaptureParam x;

private:
    std::string m_name;
    std::vector<std::string>* m_destroyed;
};

// What a parent model holds for an item's object: it reads the object when
// it goes, so a parent that still held it after the item died would be caught
// by the address sanitizer.
class CReadingEntry : public Orvex::Runtime::IDynamicObject
{
public:
    explicit CReadingEntry(Orvex::DataModel::Objects::CCaptureParam& param) : m_param(param) {}
    ~CReadingEntry() override { static_cast<void>(m_param.GetValue()); }
    const void* GetObject(const char*) const override { return &m_param; }
    void* GetObject(const char*) override { return &m_param; }

private:
    Orvex::DataModel::Objects::CCaptureParam& m_param;
};

// A parent model that records, in order, the ids removed from it.
class CParentModelDouble : public Orvex::Testing::CSkinModelDouble
{
public:
    bool RemoveObject(const char* id) override
    {
        removed.emplace_back(id);
        return CSkinModelDouble::RemoveObject(id);
    }
    std::vector<std::string> removed;
};

// Builds items as the model factory would, recording each build: registers
// "<name>.x" in the item model and in the parent model; the item model's
// destruction is marked in the trace by the item's name.
class CItemModelBuilderDouble : public Orvex::AppEngine::IItemModelBuilder
{
public:
    struct SBuild
    {
        std::string name;
        std::map<std::string, std::string> variables;
        bool prototype;
    };

    CItemModelBuilderDouble(std::vector<SBuild>* builds, std::vector<std::string>* destroyed, bool succeed = true)
        : m_builds(builds), m_destroyed(destroyed), m_succeed(succeed)
    {
    }

    bool Build(Orvex::AppEngine::ISkinModel& itemModel, Orvex::AppEngine::ISkinModel& parentModel,
               const Orvex::Containers::IConstNamedAttributes& variables, bool prototype) override
    {
        const std::string name = itemModel.GetName();
        SBuild build{name, {}, prototype};
        const std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> names(variables.GetNamesIterator());
        for (names->First(); !names->IsDone(); names->Next())
            build.variables[names->GetValue()] = variables.GetAttribute(names->GetValue());
        m_builds->push_back(build);
        auto* objects = new CItemObjects(name, m_destroyed);
        itemModel.AddOwnedObject(objects);
        const std::string id = name + ".x";
        itemModel.GetObjectsDictionary().AddObject(id.c_str(), new CReadingEntry(objects->x), 1);
        parentModel.GetObjectsDictionary().AddObject(id.c_str(), new CReadingEntry(objects->x), 1);
        return m_succeed;
    }

private:
    std::vector<SBuild>* m_builds;
    std::vector<std::string>* m_destroyed;
    bool m_succeed;
};

} // namespace OrvexTest
