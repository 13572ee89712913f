/*
 * Takes apart, joins and normalises paths as plain text, without looking at the disk. The
 * functions that extract a part return a new array the caller frees with delete[], while most of
 * the others change a string in place. Making a path absolute or relative and removing its last
 * component start with NormalizePath, so they can rely on '/' as separator and on no trailing one
 * except in the root. The extracting functions do not normalise: to them a backslash is an
 * ordinary character.
 */
#include "Orvex/CoreUtilities/PathUtilities.h"

#include <cstring>
#include <string>
#include <vector>

namespace Orvex
{
namespace CoreUtilities
{

namespace
{

const char kSeparator = '/';

const char* TextOf(const char* text)
{
    return text != nullptr ? text : "";
}

// The text need not end at length, so callers can cut a piece out of a longer path.
char* NewText(const char* text, std::size_t length)
{
    char* const result = new char[length + 1];
    if (length > 0)
        std::memcpy(result, text, length);
    result[length] = '\0';
    return result;
}

// Start of the last component: just past the last '/', or 0.
std::size_t LastComponentStart(const char* path, std::size_t length)
{
    // Counting one past the character looked at keeps the unsigned index from wrapping below 0.
    // "/a/b" gives 3.
    for (std::size_t i = length; i > 0; --i)
        if (path[i - 1] == kSeparator)
            return i;
    return 0;
}

// Position of the extension's '.' inside the last component, or -1. Only the
// last component counts: a '.' in a folder name is no extension.
std::int32_t ExtensionDot(const char* path)
{
    const std::size_t length = std::strlen(path);
    const std::size_t start = LastComponentStart(path, length);
    // Searched from the end, so "x.tar.gz" gives 5, the dot of ".gz". A path ending in '/' has an
    // empty last component and thus no extension.
    for (std::size_t i = length; i > start; --i)
        if (path[i - 1] == '.')
            return static_cast<std::int32_t>(i - 1);
    return -1;
}

bool EndsWithSeparator(const Core::CCharString& path)
{
    const std::int32_t length = path.GetLength();
    return length > 0 && path.GetString()[length - 1] == kSeparator;
}

// Bytes outside A-Z stay as they are and the length never changes, so MakeRelativePath can apply a
// length measured here to the original text.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

char* GetFileExtension(const char* path)
{
    path = TextOf(path);
    const std::int32_t dot = ExtensionDot(path);
    if (dot < 0)
        return NewText("", 0);
    // The dot is part of the result: "a.txt" gives ".txt".
    return NewText(path + dot, std::strlen(path + dot));
}

char* GetFileName(const char* path)
{
    path = TextOf(path);
    std::size_t end = std::strlen(path);
    // Trailing separators are skipped first, so "/a/b//" gives "b"; a path of separators alone
    // gives "".
    while (end > 0 && path[end - 1] == kSeparator)
        --end;
    if (end == 0)
        return NewText("", 0);
    const std::size_t start = LastComponentStart(path, end);
    return NewText(path + start, end - start);
}

char* GetFileNameWithoutExtension(const char* path)
{
    char* const name = GetFileName(path);
    // The name is a private copy and can be cut in place. Only the last extension goes: "x.tar.gz"
    // gives "x.tar", and ".hidden" gives "".
    char* const dot = std::strrchr(name, '.');
    if (dot != nullptr)
        *dot = '\0';
    return name;
}

char* RemoveExtension(const char* path)
{
    path = TextOf(path);
    const std::int32_t dot = ExtensionDot(path);
    return NewText(path, dot < 0 ? std::strlen(path) : static_cast<std::size_t>(dot));
}

char* GetFolderPath(const char* path)
{
    path = TextOf(path);
    // The closing separator is kept: "/a/b.xml" gives "/a/", and "b.xml" gives "".
    return NewText(path, LastComponentStart(path, std::strlen(path)));
}

void InsertBeforeExtension(Core::CCharString& path, const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return;
    const std::int32_t dot = ExtensionDot(path.GetString());
    if (dot >= 0)
        path.Insert(text, dot);
}

void NormalizePath(Core::CCharString& path)
{
    std::string text(path.GetString());
    bool changed = false;
    for (char& c : text)
    {
        if (c == '\\')
        {
            c = kSeparator;
            changed = true;
        }
    }

    // Both flags are taken before the trailing separators go, since for "/" the loop below would
    // remove the evidence.
    const bool absolute = !text.empty() && text[0] == kSeparator;
    const bool doubleLeading = text.size() >= 2 && text[0] == kSeparator && text[1] == kSeparator;
    while (!text.empty() && text.back() == kSeparator)
    {
        text.pop_back();
        changed = true;
    }
    // Only separators: the root. Dropping it would make the path relative.
    if (text.empty() && absolute)
    {
        path = "/";
        return;
    }

    // Without any '.' or "//" there is nothing to resolve, so the split is skipped. A dot in a
    // plain file name also takes the long way, with the same result.
    if (text.find('.') == std::string::npos && text.find("//") == std::string::npos)
    {
        if (changed)
            path = text.c_str();
        return;
    }

    std::vector<std::string> components;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t next = text.find(kSeparator, start);
        components.push_back(text.substr(start, next == std::string::npos ? std::string::npos : next - start));
        if (next == std::string::npos)
            break;
        start = next + 1;
    }

    // Each ".." cancels the nearest real component before it, and both become "." to be skipped
    // later. In "a/b/../../c" the first ".." removes b, the second steps over the two dots and
    // removes a, leaving "c". A ".." with no real component before it stays, as in "../a".
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        if (components[i] != "..")
            continue;
        for (std::size_t j = i; j > 0; --j)
        {
            std::string& earlier = components[j - 1];
            if (earlier.empty() || earlier == ".")
                continue;
            if (earlier != "..")
            {
                earlier = ".";
                components[i] = ".";
            }
            break;
        }
    }

    // Two leading separators are kept as a pair, so "//a/./b" becomes "//a/b". Elsewhere the empty
    // components between doubled separators are dropped.
    std::string rebuilt = doubleLeading ? "//" : (absolute ? "/" : "");
    bool first = true;
    for (const std::string& component : components)
    {
        if (component.empty() || component == ".")
            continue;
        if (!first)
            rebuilt += kSeparator;
        rebuilt += component;
        first = false;
    }
    path = rebuilt.c_str();
}

std::int32_t ToForwardSlashes(Core::CCharString& path)
{
    std::int32_t replaced = 0;
    char* const data = path.GetData();
    const std::int32_t length = path.GetLength();
    for (std::int32_t i = 0; i < length; ++i)
    {
        // Only the character is swapped, and nothing is resolved: "a\..\b" becomes "a/../b" and
        // returns 2.
        if (data[i] == '\\')
        {
            data[i] = '/';
            ++replaced;
        }
    }
    return replaced;
}

void AppendPathComponent(Core::CCharString& path, const char* component)
{
    // An empty path gets no separator, so appending "a" to it gives "a" and not the absolute "/a".
    EnsureTrailingBackslash(path);
    path.Append(TextOf(component));
}

void EnsureTrailingBackslash(Core::CCharString& path)
{
    if (!path.IsEmpty() && !EndsWithSeparator(path))
        path.Append("/");
}

void RemoveTrailingBackslashes(Core::CCharString& path)
{
    std::int32_t length = path.GetLength();
    const char* const text = path.GetString();
    // This strips the root "/" down to "" as well, so a caller that needs the root must check for
    // it first.
    while (length > 0 && text[length - 1] == kSeparator)
        --length;
    path.Truncate(length);
}

bool IsAbsolutePath(const char* path)
{
    return path != nullptr && path[0] == kSeparator;
}

bool MakeAbsolutePath(Core::CCharString& path, const char* baseFolder)
{
    // The path is normalised even when the call then fails; callers that need the old text pass a
    // copy.
    NormalizePath(path);
    if (IsAbsolutePath(path.GetString()))
        return false;
    Core::CCharString result(baseFolder);
    NormalizePath(result);
    // The joined text is not normalised again: "../c" on "/a/b" gives "/a/b/../c".
    AppendPathComponent(result, path.GetString());
    path.Swap(result);
    return true;
}

bool MakeRelativePath(Core::CCharString& path, const char* folder)
{
    NormalizePath(path);
    if (folder == nullptr || folder[0] == '\0')
        return false;
    Core::CCharString base(folder);
    NormalizePath(base);
    // The closing separator makes the match end at a component: "/a" does not hold "/ab/c", nor
    // does it hold itself.
    EnsureTrailingBackslash(base);
    const std::string prefix = LowerAscii(base.GetString());
    const std::string lowered = LowerAscii(path.GetString());
    if (lowered.compare(0, prefix.size(), prefix) != 0)
        return false;
    // Case is ignored only for the comparison; the remainder keeps its original spelling, so
    // "/A/Pic.png" under "/a" gives "Pic.png".
    Core::CCharString rest(path.GetString() + prefix.size());
    path.Swap(rest);
    return true;
}

void RemoveLastPathComponent(Core::CCharString& path)
{
    // At most twice: once more only when the removed component was ".".
    for (int round = 0; round < 2; ++round)
    {
        NormalizePath(path);
        // Fetched after normalising, which may have replaced the text.
        const char* const text = path.GetString();
        const std::int32_t slash = path.ReverseFind(kSeparator);
        const char* const last = slash >= 0 ? text + slash + 1 : text;
        const bool lastIsParent = std::strcmp(last, "..") == 0;
        const bool lastIsCurrent = std::strcmp(last, ".") == 0;
        // With nothing to cut, the step up is written out: "a" becomes "a/..", and ".." becomes
        // "../..".
        if (lastIsParent || (slash < 0 && !lastIsCurrent))
        {
            AppendPathComponent(path, "..");
            return;
        }
        // The root has no parent, and the parent of "/a" is the root itself.
        path.Truncate(slash == 0 ? 1 : slash);
        if (!lastIsCurrent)
            return;
    }
}

void AttachString(Core::CCharString& path, char* buffer)
{
    path.Attach(buffer);
}

char* DetachString(Core::CCharString& path)
{
    return path.Detach();
}

const char* GetPathString(const Core::CCharString& path)
{
    return path.GetString();
}

} // namespace CoreUtilities
} // namespace Orvex
