#pragma once

namespace Orvex::System
{

// Loads a file into an object (a hosted plug-in's presets, for example) for
// a file dialog: the patterns it reads and the folder to start in.
class IFileLoader
{
public:
    // Patterns separated by ';' ("*.fxp;*.fxb"); lives as long as the loader.
    virtual const char* GetFileTypes() const = 0;
    // Lives as long as the loader; may be empty.
    virtual const char* GetDefaultFolder() const = 0;
    // False when the file cannot be read or is refused.
    virtual bool LoadFile(const char* path) = 0;
    virtual ~IFileLoader() = default;
};

} // namespace Orvex::System
