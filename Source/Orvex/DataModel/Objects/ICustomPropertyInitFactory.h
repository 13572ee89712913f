#pragma once

namespace Orvex::DataModel::Objects
{

class ICustomPropertyInit;

// Makes the initialiser of a custom property (the plug-in core supplies one so
// that values standing for hosted plug-ins learn the processing set-up).
class ICustomPropertyInitFactory
{
public:
    // A new initialiser owned by the caller, or null when there is none to make.
    virtual ICustomPropertyInit* Create() = 0;
    virtual ~ICustomPropertyInitFactory() = default;
};

} // namespace Orvex::DataModel::Objects
