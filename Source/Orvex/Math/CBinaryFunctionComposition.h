#pragma once

#include "Orvex/Core/TOwnershipWithClone.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IFunction.h"

#include <cstdint>

namespace Orvex::Math
{

// function(binaryFunction(x, y)): a library call applied to a subexpression
// of two variables. Both holders always hold an object. Saved as the typed
// pointers "function" and "binaryFunction".
class CBinaryFunctionComposition final : public IBinaryFunction
{
public:
    // Made by the factory: the shared identity and average functions, not
    // owned, so the value is (x + y) / 2.
    CBinaryFunctionComposition();
    // Holds both pointers with the owned flag, copying nothing. A null
    // pointer stands for the shared identity, respectively average function.
    CBinaryFunctionComposition(IFunction* function, IBinaryFunction* binaryFunction, std::int32_t owned);
    // The copy owns clones of both objects.
    CBinaryFunctionComposition(const CBinaryFunctionComposition& other) = default;
    CBinaryFunctionComposition& operator=(const CBinaryFunctionComposition&) = delete;

    double Evaluate(double x, double y) const override;
    IBinaryFunction* Clone() const override;
    const char* GetClassGUID() const override;
    // Both values are written even when the first fails.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // As CConstantComposition reads.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    const IFunction* GetFunction() const { return m_function.Get(); }
    const IBinaryFunction* GetBinaryFunction() const { return m_binaryFunction.Get(); }

    static const char* GetStaticTypeName() { return "CBinaryFunctionComposition"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CBinaryFunctionComposition; }

private:
    void FillEmptyHolders();

    Core::TOwnershipWithClone<const IFunction> m_function;
    Core::TOwnershipWithClone<const IBinaryFunction> m_binaryFunction;
};

} // namespace Orvex::Math
