/*
 * Finds a saver in the property's metadata by the file's extension and lets it write the
 * property's current value to the path.
 */
#include "Orvex/DataModel/CCustomPropertyFileSaver.h"

#include "Orvex/DataModel/CCustomPropertyFileLoader.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueSaver.h"

namespace Orvex::DataModel
{

CCustomPropertyFileSaver::CCustomPropertyFileSaver(const IConstCaptureCustomProperty* property) : m_property(property)
{
}

bool CCustomPropertyFileSaver::Save(const char* path)
{
    if (m_property == nullptr)
        return false;
    // For "x.WAV" this asks for "wav_file_saver" first; the fallback name is used as spelt, not
    // lower-cased.
    TMetadataItem<Objects::IDynamicPropertyValueSaver> saver =
        CCustomPropertyFileLoader::CreateFileHandler<Objects::IDynamicPropertyValueSaver>(
            m_property->GetInfo(), path, "_file_saver", "ANY_file_saver");
    if (!saver)
        return false;
    return saver->Save(m_property->GetValue(), path);
}

} // namespace Orvex::DataModel
