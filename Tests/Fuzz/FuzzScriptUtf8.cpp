// libFuzzer entry for the scripts' UTF-8 functions and iterator over
// arbitrary bytes.
#include "Orvex/AngelScriptEngine/CUTF8Iterator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

using Orvex::AngelScriptEngine::CUTF8Iterator;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A character handed out is one valid code point, or nothing.
void CheckCharacter(const std::string& character, const CUTF8Iterator& iterator, std::size_t size)
{
    Check(character.empty() || (CUTF8Iterator::IsValid(character) && CUTF8Iterator::Length(character) == 1));
    const int index = iterator.Index();
    Check(index >= -1 && (index < 0 || static_cast<std::size_t>(index) < size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool valid = CUTF8Iterator::IsValid(text);
    const std::string repaired = CUTF8Iterator::ReplaceInvalid(text);
    Check(CUTF8Iterator::IsValid(repaired));
    Check(!valid || repaired == text);
    // Outside a script, length reports invalid text as 0.
    const unsigned length = CUTF8Iterator::Length(text);
    Check(valid || length == 0);

    CUTF8Iterator forward(text);
    unsigned characters = 0;
    for (std::string character = forward.Next(); !character.empty(); character = forward.Next())
    {
        CheckCharacter(character, forward, size);
        ++characters;
    }
    Check(!valid || characters == length);

    CUTF8Iterator backward(text);
    CheckCharacter(backward.Last(), backward, size);
    for (std::size_t step = 0; step <= size; ++step)
        CheckCharacter(backward.Previous(), backward, size);

    // The first bytes steer a walk of mixed steps over a copy.
    CUTF8Iterator walker(forward);
    walker = backward;
    for (std::size_t i = 0; i < size && i < 64; ++i)
    {
        const unsigned step = data[i] & 0x07u;
        switch (data[i] >> 6)
        {
        case 0: CheckCharacter(walker.Next(step), walker, size); break;
        case 1: CheckCharacter(walker.Previous(step), walker, size); break;
        case 2: CheckCharacter(walker.First(), walker, size); break;
        default: CheckCharacter(walker.Last(), walker, size); break;
        }
    }
    return 0;
}
