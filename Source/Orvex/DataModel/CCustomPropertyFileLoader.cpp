/*
 * Picks a loader from the property's metadata by the file's extension and lets it make a value
 * from the file. The value then passes through the optional initialiser and the delay-load handler
 * before the property receives it. It belongs to Load and is destroyed when Load returns.
 */
#include "Orvex/DataModel/CCustomPropertyFileLoader.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInit.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueLoader.h"

#include <cstring>
#include <memory>

namespace Orvex::DataModel
{

CCustomPropertyFileLoader::CCustomPropertyFileLoader(ICaptureCustomProperty* property,
                                                     Objects::ICustomPropertyInit* init,
                                                     System::IThreadInvoker* invoker)
    : m_property(property), m_init(init), m_delayLoadHandler(property, invoker)
{
}

CCustomPropertyFileLoader::~CCustomPropertyFileLoader()
{
    delete m_init;
}

bool CCustomPropertyFileLoader::FileHandlerName(const IConstObjectInfo& info, const char* path, const char* suffix,
                                                Core::CCharString& name)
{
    if (info.GetMetadata() == nullptr || path == nullptr)
        return false;
    const std::unique_ptr<char[]> extension(CoreUtilities::GetFileExtension(path));
    // The extension comes with its dot, so fewer than two characters means none or a lone dot.
    // ".WAV" passes, and becomes "WAV", "WAV_file_loader" and at last "wav_file_loader".
    if (std::strlen(extension.get()) < 2)
        return false;
    name = extension.get() + 1;
    name.Append(suffix);
    name.MakeLower();
    return true;
}

bool CCustomPropertyFileLoader::Load(const char* path)
{
    if (m_property == nullptr)
        return false;
    const Objects::IConstCustomPropertyInfo& info = m_property->GetInfo();
    TMetadataItem<Objects::IDynamicPropertyValueLoader> loader =
        CreateFileHandler<Objects::IDynamicPropertyValueLoader>(info, path, "_file_loader", "ANY_file_loader");
    if (!loader)
        return false;
    std::unique_ptr<Objects::IDynamicPropertyValue> value(loader->Load(path));
    if (m_init != nullptr && value != nullptr)
    {
        // The initialiser is tied to the property's info before it works on the value.
        m_init->Connect(info);
        m_init->Execute(value.get());
    }
    // Runs before SetValue, and for a null value too, so the handler also hears of a failed load.
    m_delayLoadHandler.Watch(value.get());
    if (value == nullptr)
        return false;
    m_property->SetValue(*value);
    return true;
}

} // namespace Orvex::DataModel
