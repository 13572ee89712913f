#pragma once

namespace Orvex::DataModel
{

// Loads a model object's value from a file (a custom property from a plug-in
// file, for example).
class IFileLoader
{
public:
    virtual bool Load(const char* path) = 0;
    virtual ~IFileLoader() = default;
};

} // namespace Orvex::DataModel
