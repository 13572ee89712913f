// The parameter list of a processor double that has none.
#pragma once

#include "Orvex/Containers/IVector.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

#include <cstdint>

namespace OrvexTest
{

class CNoParameters : public Orvex::Containers::IVector<Orvex::DataModel::ICaptureParam>
{
public:
    std::int32_t GetCount() const override { return 0; }
    const Orvex::DataModel::ICaptureParam* GetAt(std::int32_t) const override { return nullptr; }
    Orvex::DataModel::ICaptureParam* GetAt(std::int32_t) override { return nullptr; }
};

} // namespace OrvexTest
