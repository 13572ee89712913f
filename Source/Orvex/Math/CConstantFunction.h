#pragma once

#include "Orvex/Math/IFunction.h"

namespace Orvex::Math
{

// A function of one variable with the same value for every x: the default
// curve of a curve description and the named parameters of a formula.
class CConstantFunction : public IFunction
{
public:
    explicit CConstantFunction(double value = 0.0) : m_value(value) {}
    CConstantFunction(const CConstantFunction& other) = default;
    CConstantFunction& operator=(const CConstantFunction&) = delete;

    double Evaluate(double x) const override;
    IFunction* Clone() const override;
    const char* GetClassGUID() const override;
    // Writes the double "value".
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Reads the double "value"; a missing value keeps the current one on an
    // incremental stream and becomes 0 (with failure) on a full one.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }

    static const char* GetStaticTypeName() { return "CConstantFunction"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CConstantFunction; }

private:
    double m_value;
};

} // namespace Orvex::Math
