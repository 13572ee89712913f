#pragma once

#include "Orvex/Core/CCharString.h"

#include <cstdint>

namespace Orvex::DataModel::Objects
{

// Expands a text template from left to right: text outside braces is copied,
// "{{" yields "{", a token runs from "{" to the first following "}", and a
// "{" without a later "}" is copied with the rest of the text. Each token
// (braces included) goes to replace(token, length, result), which appends its
// replacement and returns true, or returns false to keep the token as it is.
template <typename TReplace>
Core::CCharString ExpandBraceTemplate(const Core::CCharString& templateText, TReplace replace)
{
    const char* const source = templateText.GetString();
    const std::int32_t length = templateText.GetLength();
    Core::CCharString result;
    std::int32_t i = 0;
    while (i < length)
    {
        if (source[i] != '{')
        {
            std::int32_t next = templateText.Find('{', i);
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
        const std::int32_t close = templateText.Find('}', i);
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

} // namespace Orvex::DataModel::Objects
