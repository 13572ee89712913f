#pragma once

#include "Orvex/DataModel/CObjectInfo.h"
#include "Orvex/DataModel/Objects/CLinearPositionMapper.h"
#include "Orvex/DataModel/Objects/IParamInfo.h"
#include "Orvex/DataModel/Objects/IParamPositionMapper.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"

namespace Orvex::DataModel::Objects
{

// The description of a numeric parameter. The embedded linear mapper always
// follows the value type and range, even while a custom mapper is in use, so
// that switching back to it needs no refresh.
class CParamInfo : public CObjectInfo, public virtual IParamInfo
{
public:
    using CObjectInfo::operator=;
    using CObjectInfo::SetMetadata;

    // A given converter or mapper is taken over and owned. Without a converter
    // the info uses one printing "%.0f" for boolean, integer and trigger
    // types and "%.2f" otherwise, shared by every such info and never changed;
    // without a mapper the linear one is used.
    explicit CParamInfo(int valueType = kParamReal, double min = 0.0, double max = 1.0, double defaultValue = 0.0,
                        const char* name = nullptr, const char* unit = nullptr, const char* comment = nullptr,
                        IParamValueToText* valueToText = nullptr, IParamPositionMapper* positionMapper = nullptr,
                        const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
    // The converter becomes an owned clone of the source's (a shared default
    // converter stays shared), and so does the mapper unless the source is an
    // info on its embedded linear mapper: the copy then uses its own, which
    // follows the copy's range.
    CParamInfo(const CParamInfo& other);
    explicit CParamInfo(const IConstParamInfo& other);
    ~CParamInfo() override;

    CParamInfo& operator=(const CParamInfo& source);
    CParamInfo& operator=(const IConstParamInfo& source);

    // The converter an info makes when given none, for the value type; the
    // caller owns it.
    static IParamValueToText* CreateDefaultValueToText(int valueType);

    int GetValueType() const override;
    const char* GetUnit() const override;
    const IParamValueToText& GetValueToText() const override;
    const IParamPositionMapper& GetPositionMapper() const override;
    double GetMin() const override;
    double GetDefault() const override;
    double GetMax() const override;

    void SetValueType(int valueType) override;
    void SetUnit(const char* unit) override;
    void SetMin(double value) override;
    void SetDefault(double value) override;
    void SetMax(double value) override;
    void SetValueToText(IParamValueToText* valueToText, bool owned) override;
    void SetPositionMapper(IParamPositionMapper* positionMapper, bool owned) override;
    void CopyFrom(const IConstObjectInfo& source) override;
    void CopyFrom(const IConstParamInfo& source) override;

    // As CopyFrom, leaving the metadata untouched.
    virtual void AssignFrom(const IConstParamInfo& source);

    // Back to the embedded linear mapper; notifies.
    void UseLinearPositionMapper();
    bool IsUsingLinearPositionMapper() const;

private:
    void CopyParamFields(const IConstParamInfo& source);
    void CopyUnit(const IConstParamInfo& source);
    // A clone of the source's mapper, or null when the source is an info on
    // its embedded linear mapper.
    static IParamPositionMapper* CloneCustomMapper(const IConstParamInfo& source);

    int m_valueType;
    CSharedInfoText m_unit;
    double m_min;
    double m_max;
    double m_default;
    CLinearPositionMapper m_linearMapper;
    Core::TOwnership<IParamValueToText> m_valueToText;
    Core::TOwnership<IParamPositionMapper> m_positionMapper;
};

} // namespace Orvex::DataModel::Objects
