#pragma once

#include <string>

// Where the loaded modules (the program and its shared objects) are, for the
// framework's module information. A module is named by the base address of
// its mapped image. Safe to call from any thread.
namespace Platform::OS
{

// Base address of the running program's own image.
const void* GetExecutableModule();

// Base address of the module whose image contains the address; null when the
// address lies in no loaded module (the stack, the heap, an unmapped address).
const void* GetModuleContaining(const void* address);

// The module's absolute file path; a null module is the running program.
// False, with the path emptied, when the module is unknown or its path cannot
// be read.
bool GetModulePath(const void* module, std::string& path);

} // namespace Platform::OS
