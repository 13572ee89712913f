#pragma once

#include <string>

namespace Platform::OS
{

// A shared object loaded from a private copy of its file, so that two loads
// of one file get two images with separate globals and the file itself stays
// free to be replaced while the copy is in use. The copy is deleted when the
// module is unloaded. Not thread-safe: one owner loads, looks up and unloads.
class ModuleCopy
{
public:
    enum class LoadResult
    {
        Loaded,
        // The file could not be copied: nothing to report beyond that.
        CopyFailed,
        // The copy was made but the loader refused it: see GetErrorText.
        LoadFailed,
    };

    ModuleCopy() = default;
    ModuleCopy(const ModuleCopy&) = delete;
    ModuleCopy& operator=(const ModuleCopy&) = delete;
    ~ModuleCopy() { Unload(); }

    // Turns `copyPath` (a name reserved for the copy, such as a new temporary
    // file, which is removed; a link there is removed, never followed) into a
    // new folder that only this user may enter, writes the copy of `source`
    // into it through the descriptor of a file created there, and loads that
    // file with every symbol resolved now and kept local to it. Fails with
    // CopyFailed when anything else takes the name first. Once the folder is
    // made it is owned: Unload deletes it with the copy, whatever the result.
    // Unloads a previous module first.
    LoadResult Load(const char* source, const char* copyPath);
    bool IsLoaded() const { return m_handle != nullptr; }
    // The loader's text for the last failed load, cleaned by CleanErrorText;
    // empty when it gave none.
    const std::string& GetErrorText() const { return m_error; }
    // The address of an exported symbol; null when the module is not loaded
    // or does not export it.
    void* FindSymbol(const char* name) const;
    // Unloads the module and deletes the copy and its folder. No thread may be
    // running the module's code.
    void Unload();
    // The private folder holding the copy; empty when none was made.
    const std::string& GetCopyPath() const { return m_copyPath; }

    // A system message made fit for one log line: "%1" becomes "module" and
    // line breaks are removed.
    static std::string CleanErrorText(const char* text);

private:
    void* m_handle = nullptr;
    std::string m_copyPath;
    std::string m_error;
};

} // namespace Platform::OS
