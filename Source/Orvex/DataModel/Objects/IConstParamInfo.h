#pragma once

#include "Orvex/DataModel/IConstObjectInfo.h"

namespace Orvex::DataModel::Objects
{

class IParamValueToText;
class IParamPositionMapper;

// Value type codes of a parameter. Any other code behaves as real.
enum ParamValueType : int
{
    kParamBoolean = 0,
    kParamInteger = 1,
    kParamReal = 2,
    // A boolean-like value whose changes carry the meaning (resets, triggers).
    kParamTrigger = 3
};

class IConstParamInfo : public virtual IConstObjectInfo
{
public:
    virtual int GetValueType() const = 0;
    // Never null.
    virtual const char* GetUnit() const = 0;
    // Both strategies are owned by the info and never null.
    virtual const IParamValueToText& GetValueToText() const = 0;
    virtual const IParamPositionMapper& GetPositionMapper() const = 0;
    virtual double GetMin() const = 0;
    virtual double GetDefault() const = 0;
    virtual double GetMax() const = 0;

    static const char* GetStaticTypeName() { return Runtime::GUIDs::TypeName::IConstParamInfo; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::TypeGUID::IConstParamInfo; }
};

} // namespace Orvex::DataModel::Objects
