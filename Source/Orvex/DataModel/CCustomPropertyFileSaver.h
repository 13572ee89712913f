#pragma once

#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/IFileSaver.h"

namespace Orvex::DataModel
{

// Saves a custom property's value to a file through a saver that the
// property's metadata names after the file's extension ("wav_file_saver"),
// falling back to "ANY_file_saver".
class CCustomPropertyFileSaver : public virtual IFileSaver
{
public:
    // The property is not owned and must outlive the saver.
    explicit CCustomPropertyFileSaver(const IConstCaptureCustomProperty* property);

    // False when the path has no extension, no saver is named for it, or the
    // saver fails.
    bool Save(const char* path) override;

private:
    const IConstCaptureCustomProperty* m_property;
};

} // namespace Orvex::DataModel
