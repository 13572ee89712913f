#include "Orvex/DataModel/CCustomPropertyFileLoader.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInit.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueLoader.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <cstring>
#include <memory>
#include <string>

namespace Orvex::DataModel
{

namespace
{

char ToLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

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

void* CCustomPropertyFileLoader::CreateFileHandler(const IConstObjectInfo& info, const char* path, const char* suffix,
                                                   const char* fallbackName, const char* interfaceGUID)
{
    // Creating objects does not change the store; only its interface is non-const.
    auto* metadata = const_cast<Runtime::IClonableNamedObjectsFactory*>(info.GetMetadata());
    if (metadata == nullptr || path == nullptr)
        return nullptr;

    const std::unique_ptr<char[]> extension(CoreUtilities::GetFileExtension(path));
    if (std::strlen(extension.get()) < 2)
        return nullptr;

    std::string name(extension.get() + 1);
    name += suffix;
    for (char& c : name)
        c = ToLowerAscii(c);

    void* handler = metadata->CreateObject(name.c_str(), interfaceGUID, nullptr);
    if (handler == nullptr)
        handler = metadata->CreateObject(fallbackName, interfaceGUID, nullptr);
    return handler;
}

bool CCustomPropertyFileLoader::Load(const char* path)
{
    if (m_property == nullptr)
        return false;
    const Objects::IConstCustomPropertyInfo& info = m_property->GetInfo();
    std::unique_ptr<Objects::IDynamicPropertyValueLoader> loader(
        static_cast<Objects::IDynamicPropertyValueLoader*>(CreateFileHandler(
            info, path, "_file_loader", "ANY_file_loader", Runtime::GUIDs::Interface::IDynamicPropertyValueLoader)));
    if (loader == nullptr)
        return false;

    std::unique_ptr<Objects::IDynamicPropertyValue> value(loader->Load(path));
    if (m_init != nullptr && value != nullptr)
    {
        m_init->Connect(info);
        m_init->Execute(value.get());
    }
    m_delayLoadHandler.Watch(value.get());
    if (value == nullptr)
        return false;
    m_property->SetValue(*value);
    return true;
}

} // namespace Orvex::DataModel
