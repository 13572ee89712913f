#pragma once

#include "Orvex/DataModel/StringCaptureKind.h"

namespace Orvex::AppEngine
{

// The length in bytes of a string object's current text (0 for none), as a
// getter that a value wrapper can read.
class CStringLength
{
public:
    explicit CStringLength(const DataModel::IConstCaptureString& string) : m_string(string) {}
    double GetLength() const;

private:
    const DataModel::IConstCaptureString& m_string;
};

} // namespace Orvex::AppEngine
