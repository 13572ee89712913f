#pragma once

namespace Orvex::DataModel
{

// Saves a model object's value to a file.
class IFileSaver
{
public:
    virtual bool Save(const char* path) = 0;
    virtual ~IFileSaver() = default;
};

} // namespace Orvex::DataModel
