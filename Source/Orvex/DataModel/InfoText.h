#pragma once

#include <cstring>

namespace Orvex::DataModel::InfoText
{

// An array-new copy of a text, or null for a null text.
inline char* Copy(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

// Replaces an owned copy. The new copy is made first, so a text that aliases
// the stored one stays valid while it is read.
inline void Replace(char*& stored, const char* text)
{
    char* copy = Copy(text);
    delete[] stored;
    stored = copy;
}

inline const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

} // namespace Orvex::DataModel::InfoText
