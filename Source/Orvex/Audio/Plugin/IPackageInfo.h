#pragma once

namespace Orvex::Audio::Plugin
{

// Names the package a plug-in is delivered in. Texts are never null.
class IPackageInfo
{
public:
    virtual const char* GetManufacturer() const = 0;
    virtual const char* GetName() const = 0;
    virtual const char* GetComponentName() const = 0;
    virtual ~IPackageInfo() = default;
};

} // namespace Orvex::Audio::Plugin
