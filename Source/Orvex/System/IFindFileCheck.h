#pragma once

namespace Orvex
{
namespace System
{

// Decides, during a recursive file search, whether an entry is the file
// sought (for example a plug-in file of a given format).
class IFindFileCheck
{
public:
    // folder: the folder being walked; name: the entry's name in it.
    virtual bool Check(const char* folder, const char* name) = 0;
    // A folder that stands for one file (a plug-in bundle): the search offers
    // it to Check like a file and never walks into it.
    virtual bool IsPackage(const char* folder, const char* name)
    {
        (void)folder;
        (void)name;
        return false;
    }
    virtual ~IFindFileCheck() = default;
};

} // namespace System
} // namespace Orvex
