#pragma once

namespace Orvex::AppEngine
{

// True for a missing attribute or an empty one: the model factory treats
// both as "not given".
inline bool IsEmptyText(const char* text)
{
    return text == nullptr || text[0] == '\0';
}

} // namespace Orvex::AppEngine
