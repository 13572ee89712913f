#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/Objects/CCustomPropertyInfo.h"
#include "Orvex/DataModel/TCaptureObject.h"

#include <memory>

namespace Orvex::DataModel::Objects
{

class ICustomPropertyInit;
class ICustomPropertyInitFactory;

// A model object holding a value of a class defined elsewhere. It always holds
// a private copy: a new property holds a clone of its info's default (an empty
// value), every write stores a clone, and the caller keeps its own object.
//
// With an init factory, the first write asks it for an initialiser (again at
// every write while it returns null); the initialiser is connected once with
// the property's info and prepares each new clone before the property takes
// it. A prepared value equal to the held one is stored silently.
class CCaptureCustomProperty
    : public TCaptureObject<IConstCustomPropertyInfo, CCustomPropertyInfo, Core::CEventProvider>
{
public:
    // The factory is not owned and may be null; it must outlive the property.
    explicit CCaptureCustomProperty(ICustomPropertyInitFactory* initFactory = nullptr);
    ~CCaptureCustomProperty() override;

protected:
    void StoreValue(const IDynamicPropertyValue& value) override;

private:
    ICustomPropertyInitFactory* m_initFactory;
    std::unique_ptr<ICustomPropertyInit> m_initialiser;
};

} // namespace Orvex::DataModel::Objects
