#pragma once

#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::DataModel::Objects
{

class IDynamicPropertyValue;

// Writes a property value to a file; named in a custom property's metadata
// as "<ext>_file_saver".
class IDynamicPropertyValueSaver
{
public:
    virtual bool Save(const IDynamicPropertyValue& value, const char* path) = 0;
    virtual ~IDynamicPropertyValueSaver() = default;

    static const char* GetStaticTypeName() { return "IDynamicPropertyValueSaver"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Interface::IDynamicPropertyValueSaver; }
};

} // namespace Orvex::DataModel::Objects
