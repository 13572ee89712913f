#pragma once

#include "Orvex/Math/IBinaryFunction.h"

namespace Orvex::Math
{

// A function of two variables with the same value for every x and y: the
// default surface of a surface description and the named parameters of a
// surface formula.
class CConstantBinaryFunction : public IBinaryFunction
{
public:
    explicit CConstantBinaryFunction(double value = 0.0) : m_value(value) {}
    CConstantBinaryFunction(const CConstantBinaryFunction& other) = default;
    CConstantBinaryFunction& operator=(const CConstantBinaryFunction&) = delete;

    double Evaluate(double x, double y) const override;
    IBinaryFunction* Clone() const override;
    const char* GetClassGUID() const override;
    // Writes and reads the double "value", as CConstantFunction does.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }

    static const char* GetStaticTypeName() { return "CConstantBinaryFunction"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CConstantBinaryFunction; }

private:
    double m_value;
};

} // namespace Orvex::Math
