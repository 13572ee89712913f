#pragma once

#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"
#include "Orvex/Math/CPrincipalComponents.h"
#include "Orvex/Math/CPrincipalComponentsMap.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::AppEngine::ModelActions
{

// An analysis of observations (rows) of variables (columns) as a custom
// property value: the observations, their principal components and the map of
// the plane of the first two components. Saved as "variables_count",
// "values_count" and "binary_data" (the doubles of the matrix, variable after
// variable, in the machine's byte order). One thread at a time.
class CPCADataPropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    static const char* GetStaticTypeName() { return "CPCADataPropertyValue"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CPCADataPropertyValue; }

    CPCADataPropertyValue();
    CPCADataPropertyValue(const CPCADataPropertyValue& other);
    CPCADataPropertyValue& operator=(const CPCADataPropertyValue&) = delete;
    ~CPCADataPropertyValue() override;

    IDynamicPropertyValue* Clone() const override;
    bool IsEqual(const IDynamicPropertyValue& other) const override;
    // The object itself for the class GUID, null otherwise.
    const void* GetObject(const char* key) const override;
    void* GetObject(const char* key) override;
    const char* GetClassGUID() const override { return GetStaticTypeGUID(); }
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // False, leaving an empty data set, for a form that cannot hold the
    // matrix: a negative count, a size that overflows, non-zero counts without
    // the bytes, bytes that are not values x variables doubles, a value that is
    // not finite. The size is checked before anything is allocated.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // The value as this class, or null when it is of another class.
    static const CPCADataPropertyValue* From(const IDynamicPropertyValue& value)
    {
        return static_cast<const CPCADataPropertyValue*>(value.GetObject(GetStaticTypeGUID()));
    }

    // Empties the observations and sets the number of variables.
    void Reset(int variablesCount);
    bool AddObservation(const std::vector<double>& values) { return m_components.AddObservation(values); }
    // Analyses the observations when they changed, then rebuilds the map.
    void Update();

    const Math::CPrincipalComponents& GetComponents() const { return m_components; }
    const Math::CPrincipalComponentsMap& GetMap() const { return m_map; }
    std::int64_t GetValuesCount() const { return m_components.GetObservations().rows(); }
    std::int64_t GetVariablesCount() const { return m_components.GetDimension(); }

private:
    Math::CPrincipalComponents m_components;
    Math::CPrincipalComponentsMap m_map;
};

} // namespace Orvex::AppEngine::ModelActions
