#pragma once

#include <cstddef>
#include <string>

namespace AngelScript
{
class asIScriptEngine;
}

namespace Orvex::AngelScriptEngine
{

// The script value type "utf8::iterator": walks its own copy of a UTF-8 text
// character by character, each character handed out as a one-character
// string. Decoding errors never escape: a step that cannot be made gives an
// empty string. Belongs to one thread.
class CUTF8Iterator
{
public:
    // Before the first character of an empty text.
    CUTF8Iterator();
    explicit CUTF8Iterator(const std::string& text);
    // Same byte offset in the copied text, same before-first state.
    CUTF8Iterator(const CUTF8Iterator& other);
    CUTF8Iterator& operator=(const CUTF8Iterator& other);
    ~CUTF8Iterator();

    // Moves to the first character and returns it ("" for an empty text).
    std::string First();
    // Moves to the last character and returns it ("" for an empty text, which
    // leaves the iterator before the first character).
    std::string Last();
    // Moves forward `increment` characters and returns the character there.
    // From before the first character, the first step lands on it; 0 there
    // returns "" and stays. "" past the end or at an invalid sequence.
    std::string Next(unsigned increment = 1);
    // Moves back `increment` characters and returns the character there;
    // stepping back over the start leaves the iterator before the first
    // character and returns "".
    std::string Previous(unsigned increment = 1);
    // The byte offset of the current character; -1 before the first
    // character or at the end of the text.
    int Index() const;

    // Whole text valid UTF-8.
    static bool IsValid(const std::string& text);
    // A copy with each invalid sequence replaced by U+FFFD.
    static std::string ReplaceInvalid(const std::string& text);
    // The number of code points; raises the decoder's error as a script
    // exception on the active context for an invalid text (0 then).
    static unsigned Length(const std::string& text);

private:
    // Iterators live on the script stack at 4-byte offsets; their text lives
    // on the heap, so the string itself is always aligned. Owned.
    std::string* m_text;
    // Offset of the byte where the current character begins.
    std::size_t m_position = 0;
    bool m_beforeFirst = true;
};

// Registers the namespace "utf8": the type "iterator" and the functions
// "isValid", "replaceInvalid" and "length".
void RegisterUTF8API(AngelScript::asIScriptEngine* engine);

} // namespace Orvex::AngelScriptEngine
