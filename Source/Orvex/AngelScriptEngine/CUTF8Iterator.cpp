/*
 * Walks a UTF-8 text one code point at a time and offers that walker to scripts, with three text
 * helpers, in the namespace utf8. The state is an owned heap string, a byte offset into it and a
 * before-first flag. First and Last place the offset and then hand over to Next and Previous,
 * which decode the character they land on and encode it again as a string. Next, Previous and
 * Length catch decoder exceptions and answer "" or 0 instead. RegisterUTF8API needs the string
 * type to be registered already, because its declarations name it.
 */
#include "Orvex/AngelScriptEngine/CUTF8Iterator.h"

#include "Orvex/AngelScriptEngine/CallingConvention.h"

#include <angelscript.h>
#include <angelscript/aswrappedcall.h>
#include <utf8.h>

#include <iterator>
#include <new>

namespace Orvex::AngelScriptEngine
{

using namespace AngelScript;

namespace
{

// The append throws for a value that is no code point; callers pass what the decoder has just
// returned. U+00E9, for example, becomes the two bytes C3 A9.
std::string Encode(std::uint32_t codePoint)
{
    std::string character;
    utf8::append(codePoint, std::back_inserter(character));
    return character;
}

void Construct(void* memory)
{
    new (memory) CUTF8Iterator();
}

// The object pointer comes after the script arguments, as asCALL_CDECL_OBJLAST requires.
void ConstructFromText(const std::string& text, void* memory)
{
    new (memory) CUTF8Iterator(text);
}

void ConstructCopy(const CUTF8Iterator& other, void* memory)
{
    new (memory) CUTF8Iterator(other);
}

// Ends the object without freeing its memory, which belongs to the script engine.
void Destruct(void* memory)
{
    static_cast<CUTF8Iterator*>(memory)->~CUTF8Iterator();
}

} // namespace

CUTF8Iterator::CUTF8Iterator() : m_text(new std::string()) {}

CUTF8Iterator::CUTF8Iterator(const std::string& text) : m_text(new std::string(text)) {}

// A deep copy: each destructor deletes its own string, so two iterators must not share one.
CUTF8Iterator::CUTF8Iterator(const CUTF8Iterator& other)
    : m_text(new std::string(*other.m_text)), m_position(other.m_position), m_beforeFirst(other.m_beforeFirst)
{
}

CUTF8Iterator& CUTF8Iterator::operator=(const CUTF8Iterator& other)
{
    *m_text = *other.m_text;
    m_position = other.m_position;
    m_beforeFirst = other.m_beforeFirst;
    return *this;
}

CUTF8Iterator::~CUTF8Iterator()
{
    delete m_text;
}

std::string CUTF8Iterator::First()
{
    // The flag has to be cleared before the call, since Next(0) with it set returns "" instead of
    // the first character.
    m_position = 0;
    m_beforeFirst = false;
    return Next(0);
}

std::string CUTF8Iterator::Last()
{
    // One past the last byte, so a single step back lands on the last character. With an empty
    // text that step fails at the start and sets the before-first flag.
    m_position = m_text->size();
    return Previous(1);
}

std::string CUTF8Iterator::Next(unsigned increment)
{
    if (m_beforeFirst)
    {
        if (increment == 0)
            return std::string();
        // Leaving this state uses up one step without moving the offset: Next(1) on a new iterator
        // over "aé" skips the loop and decodes "a" at offset 0.
        m_beforeFirst = false;
        --increment;
    }
    const char* const start = m_text->data();
    const char* const end = start + m_text->size();
    const char* position = start + m_position;
    try
    {
        // A failing step leaves `position` at the start of the character it
        // could not decode.
        for (unsigned step = 0; step < increment; ++step)
        {
            utf8::next(position, end);
            // Stored after each decoded character, so a later failure keeps the steps already
            // made. In "aé" (3 bytes), Next(5) from "a" goes from 0 to 1 to 3, then throws and
            // stays at 3.
            m_position = static_cast<std::size_t>(position - start);
        }
        // Peeking leaves the offset on the returned character; at the end of the text it throws,
        // which gives "".
        return Encode(utf8::peek_next(position, end));
    }
    catch (const utf8::exception&)
    {
        return std::string();
    }
}

std::string CUTF8Iterator::Previous(unsigned increment)
{
    const char* const start = m_text->data();
    const char* const end = start + m_text->size();
    std::uint32_t codePoint = 0;
    try
    {
        if (increment == 0)
            codePoint = utf8::peek_next(start + m_position, end);
        for (unsigned step = 0; step < increment; ++step)
        {
            const char* position = start + m_position;
            // Goes back over continuation bytes to the lead byte: in "aé" from offset 3 to 1.
            codePoint = utf8::prior(position, start);
            m_position = static_cast<std::size_t>(position - start);
        }
    }
    catch (const utf8::not_enough_room&)
    {
        // Only a step back over the start runs out of room; the decode of
        // a standing character does not move anything.
        if (increment != 0)
        {
            m_position = 0;
            m_beforeFirst = true;
        }
        return std::string();
    }
    catch (const utf8::exception&)
    {
        return std::string();
    }
    // Reached after a successful decode, so the iterator now stands on a character.
    m_beforeFirst = false;
    return Encode(codePoint);
}

int CUTF8Iterator::Index() const
{
    // The result counts bytes, not characters: in "aéb" the "b" has index 3.
    if (m_beforeFirst || m_position >= m_text->size())
        return -1;
    return static_cast<int>(m_position);
}

bool CUTF8Iterator::IsValid(const std::string& text)
{
    return utf8::is_valid(text.begin(), text.end());
}

std::string CUTF8Iterator::ReplaceInvalid(const std::string& text)
{
    std::string result;
    // The result can outgrow the input, as U+FFFD takes three bytes: "a" followed by the byte FF
    // turns from 2 bytes into 4.
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(result), 0xFFFDu);
    return result;
}

unsigned CUTF8Iterator::Length(const std::string& text)
{
    // Nothing may throw across the script boundary: the decoder's error
    // becomes a script exception with its text.
    try
    {
        return static_cast<unsigned>(utf8::distance(text.begin(), text.end()));
    }
    catch (const utf8::exception& error)
    {
        // There is no active context when C++ calls this outside a script; the caller then sees
        // just the 0.
        if (asIScriptContext* context = asGetActiveContext())
            context->SetException(error.what());
        return 0;
    }
}

void RegisterUTF8API(asIScriptEngine* engine)
{
    // Held as a copy, so it outlives the change of namespace on the next line.
    const std::string previousNamespace = engine->GetDefaultNamespace();
    engine->SetDefaultNamespace("utf8");

    // The type must exist before its behaviours and methods. The CDAK flag tells native calls that
    // the class has its own constructor, destructor, assignment and copy constructor.
    engine->RegisterObjectType("iterator", sizeof(CUTF8Iterator), asOBJ_VALUE | asOBJ_APP_CLASS_CDAK);
    RegisterBehaviour(engine, "iterator", asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(Construct), asCALL_CDECL_OBJLAST,
                      WRAP_OBJ_LAST(Construct));
    RegisterBehaviour(engine, "iterator", asBEHAVE_CONSTRUCT, "void f(const string &in)", asFUNCTION(ConstructFromText),
                      asCALL_CDECL_OBJLAST, WRAP_OBJ_LAST(ConstructFromText));
    RegisterBehaviour(engine, "iterator", asBEHAVE_CONSTRUCT, "void f(const iterator& in)", asFUNCTION(ConstructCopy),
                      asCALL_CDECL_OBJLAST, WRAP_OBJ_LAST(ConstructCopy));
    RegisterBehaviour(engine, "iterator", asBEHAVE_DESTRUCT, "void f()", asFUNCTION(Destruct), asCALL_CDECL_OBJLAST,
                      WRAP_OBJ_LAST(Destruct));
    RegisterMethod(engine, "iterator", "string first()", asMETHOD(CUTF8Iterator, First), asCALL_THISCALL,
                   WRAP_MFN(CUTF8Iterator, First));
    RegisterMethod(engine, "iterator", "string last()", asMETHOD(CUTF8Iterator, Last), asCALL_THISCALL,
                   WRAP_MFN(CUTF8Iterator, Last));
    // The default of 1 is repeated here because C++ default arguments do not reach scripts.
    RegisterMethod(engine, "iterator", "string next(uint inc=1)", asMETHOD(CUTF8Iterator, Next), asCALL_THISCALL,
                   WRAP_MFN(CUTF8Iterator, Next));
    RegisterMethod(engine, "iterator", "string previous(uint inc=1)", asMETHOD(CUTF8Iterator, Previous),
                   asCALL_THISCALL, WRAP_MFN(CUTF8Iterator, Previous));
    RegisterMethod(engine, "iterator", "int index()const", asMETHOD(CUTF8Iterator, Index), asCALL_THISCALL,
                   WRAP_MFN(CUTF8Iterator, Index));
    RegisterFunction(engine, "bool isValid(const string& in)", asFUNCTION(CUTF8Iterator::IsValid), asCALL_CDECL,
                     WRAP_FN(CUTF8Iterator::IsValid));
    RegisterFunction(engine, "string replaceInvalid(const string& in)", asFUNCTION(CUTF8Iterator::ReplaceInvalid),
                     asCALL_CDECL, WRAP_FN(CUTF8Iterator::ReplaceInvalid));
    RegisterFunction(engine, "uint length(const string& in)", asFUNCTION(CUTF8Iterator::Length), asCALL_CDECL,
                     WRAP_FN(CUTF8Iterator::Length));

    engine->SetDefaultNamespace(previousNamespace.c_str());
}

} // namespace Orvex::AngelScriptEngine
