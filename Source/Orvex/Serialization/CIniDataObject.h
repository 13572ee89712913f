#pragma once

#include "Orvex/Core/THolder.h"
#include "Orvex/Serialization/CIniBaseDataObject.h"
#include "Orvex/Serialization/CIniDocument.h"

namespace Orvex::Serialization
{

// An INI document presented as a data object whose section is the name given
// at construction; with an empty name its values are the keys before the first
// section header (config.ini is read so). Owns the document. Belongs to one
// thread.
class CIniDataObject : public Core::THolder<CIniDocument, 0>, public CIniBaseDataObject
{
public:
    explicit CIniDataObject(const char* sectionName);
    ~CIniDataObject() override;

    // Clears this object's sections, then reads the whole file at path (UTF-8,
    // opened for binary reading; the only file opened) and parses it into the
    // document. False when the file cannot be opened or read, or the document
    // refuses it; the cleared values stay gone then. Lines the INI syntax does
    // not know are skipped.
    bool LoadFile(const char* path);
};

} // namespace Orvex::Serialization
