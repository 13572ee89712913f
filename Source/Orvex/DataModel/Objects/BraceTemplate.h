#pragma once

#include "Orvex/Core/CCharString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orvex::DataModel::Objects
{

// Expands a text template from left to right: text outside braces is copied,
// "{{" yields "{", a token runs from "{" to the first following "}", and a
// "{" without a later "}" is copied with the rest of the text. Each token
// (braces included) goes to replace(token, length, result), which appends its
// replacement and returns true, or returns false to keep the token as it is.
template <typename TReplace>
Core::CCharString ExpandBraceTemplate(const char* source, TReplace replace)
{
    const auto length = static_cast<std::int32_t>(std::strlen(source));
    const auto find = [source, length](char c, std::int32_t from) {
        const void* at = std::memchr(source + from, c, static_cast<std::size_t>(length - from));
        return at != nullptr ? static_cast<std::int32_t>(static_cast<const char*>(at) - source) : -1;
    };
    Core::CCharString result;
    std::int32_t i = 0;
    while (i < length)
    {
        if (source[i] != '{')
        {
            std::int32_t next = find('{', i);
            if (next < 0 || next > length)
                next = length;
            result.Append(source + i, next - i);
            i = next;
            continue;
        }
        if (i + 1 < length && source[i + 1] == '{')
        {
            result.Append("{");
            i += 2;
            continue;
        }
        const std::int32_t close = find('}', i);
        if (close < 0 || close >= length)
        {
            result.Append(source + i, length - i);
            break;
        }
        const std::int32_t tokenLength = close - i + 1;
        if (!replace(source + i, tokenLength, result))
            result.Append(source + i, tokenLength);
        i = close + 1;
    }
    return result;
}

template <typename TReplace>
Core::CCharString ExpandBraceTemplate(const Core::CCharString& templateText, TReplace replace)
{
    return ExpandBraceTemplate(templateText.GetString(), replace);
}

} // namespace Orvex::DataModel::Objects
