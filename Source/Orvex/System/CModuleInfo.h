#pragma once

#include <string>

namespace Orvex
{
namespace System
{

// A loaded module (the program or a shared object), named by the base address
// of its image; printed with "%p" it tells modules of one process apart. Never
// dereferenced. A null handle names the running program.
struct ModuleImage;
using ModuleHandle = const ModuleImage*;

// The handle and file path of a loaded module, read once at construction.
class CModuleInfo
{
public:
    // The running program.
    CModuleInfo();
    // The module with that handle; null is the running program.
    explicit CModuleInfo(ModuleHandle handle);
    // The module whose image contains the address; null is the module that
    // holds this code (the program, or the plug-in it is linked into). An
    // address in no module gives a null handle and an empty path.
    explicit CModuleInfo(const void* address);

    // The module's absolute path; "" when unknown. Never null.
    const char* GetPath() const { return m_path.c_str(); }
    // The part of the path after its last '/'; the whole path when it has
    // none; "" when the path is unknown.
    const char* GetFileName() const;
    ModuleHandle GetHandle() const { return m_handle; }

private:
    void LoadProgram();
    void LoadModule(const void* module);

    ModuleHandle m_handle;
    std::string m_path;
};

} // namespace System
} // namespace Orvex
