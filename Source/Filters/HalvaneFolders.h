#pragma once

#include <cstdint>

// Where the product keeps its files: the factory scripts shipped in the
// application's data folder, and the user folder {Documents}/vendor/product
// with the user's scripts, the logs and config.ini. Folders are returned as
// new arrays (free with delete[]), absolute, without a trailing '/'. Any
// thread, as long as no other thread changes the environment.
namespace PluginsFilters
{

// The macros that stand for the two script folders in stored script paths.
constexpr const char* kFactoryScriptsMacro = "%FACTORY_SCRIPTS_PATH%";
constexpr const char* kUserScriptsMacro = "%USER_SCRIPTS_PATH%";

// {data folder}/Resources/dsp-scripts, the program's data folder when none
// is given (null or empty); not created.
char* GetFactoryScriptsFolder(const char* dataFolder = nullptr);
// {Documents}/vendor/product; a null or empty name takes the default. Each
// missing level is created.
char* GetUserFolder(const char* vendor, const char* product);
// The user folder of the default names, then "Scripts"; that last level is
// not created.
char* GetUserScriptsFolder();
// A stored script path with every "%FACTORY_SCRIPTS_PATH%/" and
// "%USER_SCRIPTS_PATH%/" replaced by the given folders (with or without a
// trailing '/'), normalised; a path without macros comes back normalised.
// Whatever opens a script by the path the model keeps resolves it here, so
// that the filter, the export and the script menu agree on the file.
char* ExpandScriptPathMacros(const char* path, const char* factoryFolder, const char* userFolder);
// The user folder's config.ini value "maxInputParamsCount" (keys before any
// section header): 48 when the file or the key is missing or not an integer
// or below 0, 1024 when larger.
std::int32_t ReadMaxInputParamsCount(const char* vendor, const char* product);
// ReadMaxInputParamsCount of the first call's arguments, read once per process
// (concurrent first callers wait for it) and kept: later calls and later
// changes of the file do not change it.
std::int32_t GetMaxInputParamsCount(const char* vendor, const char* product);

} // namespace PluginsFilters
