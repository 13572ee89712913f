#pragma once

#include "Orvex/Math/IConstant.h"

namespace Orvex::Math
{

// A plain constant: the leaves of constant formulas and the value shown by a
// formula parameter.
class CConstant : public IConstant
{
public:
    explicit CConstant(double value = 0.0) : m_value(value) {}
    CConstant(const CConstant& other) = default;
    CConstant& operator=(const CConstant&) = delete;

    double GetValue() const override;
    IConstant* Clone() const override;
    const char* GetClassGUID() const override;
    // Writes and reads the double "value", as CConstantFunction does.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    void SetValue(double value) { m_value = value; }

    static const char* GetStaticTypeName() { return "CConstant"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CConstant; }

private:
    double m_value;
};

} // namespace Orvex::Math
