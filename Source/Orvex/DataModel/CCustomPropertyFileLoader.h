#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/IFileLoader.h"
#include "Orvex/DataModel/Objects/CCustomPropertyDelayLoadHandler.h"
#include "Orvex/DataModel/TMetadataItem.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::DataModel
{

namespace Objects
{
class ICustomPropertyInit;
}

// Loads a custom property's value from a file through a loader that the
// property's metadata names after the file's extension ("wav_file_loader"
// for "x.WAV"), falling back to "ANY_file_loader".
class CCustomPropertyFileLoader : public virtual IFileLoader
{
public:
    using DelayLoadHandler = Objects::CCustomPropertyDelayLoadHandler<ICaptureCustomProperty>;

    // The property and the invoker are not owned and must outlive the loader;
    // init is owned and may be null.
    CCustomPropertyFileLoader(ICaptureCustomProperty* property, Objects::ICustomPropertyInit* init,
                              System::IThreadInvoker* invoker);
    ~CCustomPropertyFileLoader() override;

    CCustomPropertyFileLoader(const CCustomPropertyFileLoader&) = delete;
    CCustomPropertyFileLoader& operator=(const CCustomPropertyFileLoader&) = delete;

    // False, leaving the property unchanged, when the path has no extension
    // in its last component, no loader is named for it, or the loader gives
    // no value. Model thread.
    bool Load(const char* path) override;

    DelayLoadHandler& GetDelayLoadHandler() { return m_delayLoadHandler; }

    // The metadata item for a file, as T: the item named by the extension
    // (without its dot) followed by the suffix, in ASCII lower case; else the
    // fallback item. Empty without metadata, extension or item.
    template <typename T>
    static TMetadataItem<T> CreateFileHandler(const IConstObjectInfo& info, const char* path, const char* suffix,
                                              const char* fallbackName)
    {
        Core::CCharString name;
        if (!FileHandlerName(info, path, suffix, name))
            return {};
        TMetadataItem<T> handler(info.GetMetadata(), name.GetString(), T::GetStaticTypeGUID());
        if (!handler)
            handler = TMetadataItem<T>(info.GetMetadata(), fallbackName, T::GetStaticTypeGUID());
        return handler;
    }

private:
    // False without metadata, path or extension in the path's last component.
    static bool FileHandlerName(const IConstObjectInfo& info, const char* path, const char* suffix,
                                Core::CCharString& name);

    ICaptureCustomProperty* m_property;
    Objects::ICustomPropertyInit* m_init;
    DelayLoadHandler m_delayLoadHandler;
};

} // namespace Orvex::DataModel
