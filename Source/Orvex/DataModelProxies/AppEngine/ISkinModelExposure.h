#pragma once

namespace Orvex::AppEngine
{

// Which ids of a skin model are exposed to other models: a list of patterns.
class ISkinModelExposure
{
public:
    virtual void AddExposedPattern(const char* pattern) = 0;
    virtual bool IsExposed(const char* id) const = 0;
    virtual ~ISkinModelExposure() = default;
};

} // namespace Orvex::AppEngine
