#pragma once

namespace Orvex::System
{

// Saves an object into a file (a hosted plug-in's presets, for example) for
// a file dialog: the patterns it writes and the folder to start in.
class IFileSaver
{
public:
    // Patterns separated by ';'; lives as long as the saver.
    virtual const char* GetFileTypes() const = 0;
    // Lives as long as the saver; may be empty.
    virtual const char* GetDefaultFolder() const = 0;
    // False when the file cannot be written.
    virtual bool SaveFile(const char* path) = 0;
    virtual ~IFileSaver() = default;
};

} // namespace Orvex::System
