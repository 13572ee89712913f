#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/TMultipleCaptureObjectLink.h"

namespace Orvex::DataModel::Objects
{

// Joins the texts of many strings, in list order with a separator between
// neighbours, into every target (the triggering source too when it is also a
// target).
class CMultipleCaptureStringLink : public TMultipleCaptureObjectLink<IConstCaptureString, ICaptureString>
{
public:
    CMultipleCaptureStringLink() = default;

    // Null counts as "".
    void SetSeparator(const char* separator);
    const char* GetSeparator() const { return m_separator.GetString(); }

protected:
    void Update(IConstCaptureString* source) override;

private:
    Core::CCharString m_separator;
};

} // namespace Orvex::DataModel::Objects
