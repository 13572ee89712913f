#pragma once

#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/IFileLoader.h"
#include "Orvex/DataModel/Objects/CCustomPropertyDelayLoadHandler.h"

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

    // The metadata item for a file: the extension (without its dot) and the
    // suffix, in ASCII lower case, as the interface; else the fallback item.
    // Null without metadata, extension or item. The caller deletes the result
    // through the interface asked for.
    static void* CreateFileHandler(const IConstObjectInfo& info, const char* path, const char* suffix,
                                   const char* fallbackName, const char* interfaceGUID);

private:
    ICaptureCustomProperty* m_property;
    Objects::ICustomPropertyInit* m_init;
    DelayLoadHandler m_delayLoadHandler;
};

} // namespace Orvex::DataModel
