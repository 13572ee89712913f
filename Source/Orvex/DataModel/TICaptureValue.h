/*
 * Adds writing and capture control to the read-only capture value.
 */
#pragma once

#include "Orvex/Core/TIValue.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/TIConstCaptureValue.h"

namespace Orvex::DataModel
{

// Virtual bases leave TICaptureObject one TIConstCaptureValue, though two paths reach it.
template <typename T>
class TICaptureValue : public virtual Core::TIValue<T>,
                       public virtual TIConstCaptureValue<T>,
                       public virtual Core::ICapture
{
};

} // namespace Orvex::DataModel
