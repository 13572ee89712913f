/*
 * Stores each written value as a private clone, prepared by an initialiser that is created at the
 * first write needing it. Without an initialiser the base class stores the value.
 */
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"

#include "Orvex/DataModel/Objects/ICustomPropertyInit.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInitFactory.h"

namespace Orvex::DataModel::Objects
{

CCaptureCustomProperty::CCaptureCustomProperty(ICustomPropertyInitFactory* initFactory) : m_initFactory(initFactory) {}

CCaptureCustomProperty::~CCaptureCustomProperty() = default;

void CCaptureCustomProperty::StoreValue(const IDynamicPropertyValue& value)
{
    if (m_initFactory != nullptr && !m_initialiser)
    {
        m_initialiser.reset(m_initFactory->Create());
        if (m_initialiser)
            m_initialiser->Connect(GetInfo());
    }
    if (!m_initialiser)
    {
        TCaptureObject::StoreValue(value);
        return;
    }
    std::unique_ptr<IDynamicPropertyValue> copy(value.Clone());
    // A value that cannot be copied is not taken: the property never shares
    // the caller's object.
    if (!copy)
        return;
    // Works on the clone before the holder takes it, so the caller's object stays unprepared.
    m_initialiser->Execute(copy.get());
    // Until release the unique_ptr deletes the clone if preparing it throws; from here the holder
    // owns it.
    GetHolder().Adopt(copy.release(), true);
}

} // namespace Orvex::DataModel::Objects
