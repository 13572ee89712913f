#pragma once

#include "Orvex/Serialization/ISerializable.h"

namespace Orvex::AppEngine
{

class IParsedTemplate;

// Templates by name.
class IParsedTemplatesMap : public virtual Serialization::ISerializable
{
public:
    // Null when absent; the map keeps the template.
    virtual IParsedTemplate* FindTemplate(const char* name) = 0;
    // Removes the template and hands it to the caller; null when absent.
    virtual IParsedTemplate* TakeTemplate(const char* name) = 0;
};

} // namespace Orvex::AppEngine
