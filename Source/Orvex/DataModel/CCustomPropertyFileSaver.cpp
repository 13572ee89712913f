#include "Orvex/DataModel/CCustomPropertyFileSaver.h"

#include "Orvex/DataModel/CCustomPropertyFileLoader.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueSaver.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <memory>

namespace Orvex::DataModel
{

CCustomPropertyFileSaver::CCustomPropertyFileSaver(const IConstCaptureCustomProperty* property) : m_property(property)
{
}

bool CCustomPropertyFileSaver::Save(const char* path)
{
    if (m_property == nullptr)
        return false;
    std::unique_ptr<Objects::IDynamicPropertyValueSaver> saver(
        static_cast<Objects::IDynamicPropertyValueSaver*>(CCustomPropertyFileLoader::CreateFileHandler(
            m_property->GetInfo(), path, "_file_saver", "ANY_file_saver",
            Runtime::GUIDs::Interface::IDynamicPropertyValueSaver)));
    if (saver == nullptr)
        return false;
    return saver->Save(m_property->GetValue(), path);
}

} // namespace Orvex::DataModel
