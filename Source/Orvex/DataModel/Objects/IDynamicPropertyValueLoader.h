#pragma once

#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::DataModel::Objects
{

class IDynamicPropertyValue;

// Makes a property value from a file (a hosted plug-in from its module file).
// Implementations register with the object factory as this interface and are
// named in a custom property's metadata as "<ext>_file_loader".
class IDynamicPropertyValueLoader
{
public:
    // A new value owned by the caller, or null when the file cannot be loaded.
    virtual IDynamicPropertyValue* Load(const char* path) = 0;
    virtual ~IDynamicPropertyValueLoader() = default;

    static const char* GetStaticTypeName() { return "IDynamicPropertyValueLoader"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Interface::IDynamicPropertyValueLoader; }
};

} // namespace Orvex::DataModel::Objects
