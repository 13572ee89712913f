/*
 * Joins read access to a value with the read-only side of its capture.
 */
#pragma once

#include "Orvex/Core/TIConstValue.h"
#include "Orvex/DataModel/Core/IConstCapture.h"

namespace Orvex::DataModel
{

template <typename T>
class TIConstCaptureValue : public virtual Core::TIConstValue<T>, public virtual Core::IConstCapture
{
};

} // namespace Orvex::DataModel
