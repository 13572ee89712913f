#pragma once

#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"

#include "Orvex/DataModel/Support/CTestMetadataStore.h"

#include <cmath>
#include <string>
#include <vector>

namespace OrvexTest::DataModelSupport
{

// A model as a plug-in preset holds it: `count` parameters "p0", "p1"... in
// the range [0, 100] with default 50, each published through the dynamic
// object builder with the process-wide policy and carrying two writable
// metadata items, "locked" (default 0) and "persistence_context" (default
// "Preset;Init"). The dictionary owns the dynamic objects, which own the
// parameters; each info owns its metadata store.
class CPresetModel
{
public:
    explicit CPresetModel(int count) : m_builder(Orvex::Serialization::GetDefaultPersistencyPolicy(), nullptr, nullptr)
    {
        for (int i = 0; i < count; ++i)
        {
            const std::string name = "p" + std::to_string(i);
            auto* param = new Orvex::DataModel::Objects::CCaptureParam();
            param->GetEditableInfo() =
                Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0.0, 100.0, 50.0);
            param->GetEditableInfo().SetName(name.c_str());
            auto* metadata = new CTestMetadataStore();
            metadata->AddParam("locked", 0.0, 0.0, 0.0, 1.0);
            metadata->AddString("persistence_context", "Preset;Init", "Preset;Init");
            param->GetEditableInfo().SetMetadata(metadata, true);
            param->SetValue(50.0);
            m_params.push_back(param);
            m_metadata.push_back(metadata);
            m_objects.AddObject(name.c_str(), m_builder.CreateParamObject(param, true, 0), 1);
        }
    }

    CPresetModel(const CPresetModel&) = delete;
    CPresetModel& operator=(const CPresetModel&) = delete;

    int Count() const { return static_cast<int>(m_params.size()); }
    Orvex::Runtime::CDynamicObjectsDictionary& Objects() { return m_objects; }
    Orvex::DataModel::Objects::CCaptureParam& Param(int i) { return *m_params[i]; }
    CTestMetadataStore::ParamItem& Locked(int i) { return *m_metadata[i]->Param("locked"); }
    CTestMetadataStore::StringItem& Context(int i) { return *m_metadata[i]->String("persistence_context"); }

    // Values and metadata that differ from the defaults and from one
    // parameter to the next, with fractions that a text form must keep.
    void Scramble()
    {
        for (int i = 0; i < Count(); ++i)
        {
            Param(i).SetValue(std::fmod(i * 0.137 + 1.0 / 3.0, 100.0));
            Locked(i).SetValue(i % 2);
            Context(i).SetValue(i % 3 == 0 ? "Preset;Init" : "Preset;Init;Undo");
        }
    }

private:
    Orvex::DataModel::CDynamicObjectBuilder m_builder;
    std::vector<Orvex::DataModel::Objects::CCaptureParam*> m_params;
    std::vector<CTestMetadataStore*> m_metadata;
    Orvex::Runtime::CDynamicObjectsDictionary m_objects;
};

} // namespace OrvexTest::DataModelSupport
