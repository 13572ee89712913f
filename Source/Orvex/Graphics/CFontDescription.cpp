/*
 * Holds the values of a font and fires one change event when a call really changes them. The
 * setters and Assign compare first and stay silent on equal values, which matters because CFont
 * rebuilds its native font after an event. A null face counts as an empty one throughout, so
 * comparing and hashing never meet a null pointer.
 */
#include "Orvex/Graphics/CFontDescription.h"

#include <cstring>

namespace Orvex::Graphics
{

namespace
{

const char* Text(const char* face)
{
    return face != nullptr ? face : "";
}

} // namespace

CFontDescription::CFontDescription() = default;

CFontDescription::CFontDescription(const IFontDescription& other)
{
    CopyValues(other);
}

CFontDescription::CFontDescription(const CFontDescription& other) : IFontDescription()
{
    CopyValues(other);
}

// Copies values without firing the event, so Assign can notify once for all eight. The event
// itself is not copied: listeners of the other description do not hear this one.
void CFontDescription::CopyValues(const IFontDescription& other)
{
    m_face = Text(other.GetFace());
    m_size = other.GetSize();
    m_quality = other.GetQuality();
    m_weight = other.GetWeight();
    m_italic = other.IsItalic();
    m_underline = other.IsUnderline();
    m_strikeOut = other.IsStrikeOut();
    m_sizeMode = other.GetSizeMode();
}

void CFontDescription::SetFace(const char* face)
{
    // This check also covers a caller passing GetFace() back in: the text is equal, so m_face is
    // not overwritten from its own buffer.
    if (std::strcmp(GetFace(), Text(face)) == 0)
        return;
    m_face = Text(face);
    m_changeEvent.Notify();
}

const char* CFontDescription::GetFace() const
{
    return Text(m_face.GetString());
}

void CFontDescription::SetSize(int size, int sizeMode)
{
    // Size and mode change together, so listeners get one event and never see a new size with the
    // old mode.
    if (size == m_size && sizeMode == m_sizeMode)
        return;
    m_size = size;
    m_sizeMode = sizeMode;
    m_changeEvent.Notify();
}

// Defines a setter that stores and notifies on a real change: SetWeight(700) twice fires once.
#define HALVANE_FONT_SETTER(Name, Type, member)                                                                        \
    void CFontDescription::Name(Type value)                                                                            \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        m_changeEvent.Notify();                                                                                        \
    }

HALVANE_FONT_SETTER(SetQuality, int, m_quality)
HALVANE_FONT_SETTER(SetWeight, int, m_weight)
HALVANE_FONT_SETTER(SetItalic, bool, m_italic)
HALVANE_FONT_SETTER(SetUnderline, bool, m_underline)
HALVANE_FONT_SETTER(SetStrikeOut, bool, m_strikeOut)

#undef HALVANE_FONT_SETTER

void CFontDescription::Assign(const CFontDescription& other)
{
    // The cast picks the interface overload; without it this overload would call itself without
    // end.
    Assign(static_cast<const IFontDescription&>(other));
}

void CFontDescription::Assign(const IFontDescription& other)
{
    if (Equals(other))
        return;
    CopyValues(other);
    m_changeEvent.Notify();
}

bool CFontDescription::Equals(const IFontDescription& other) const
{
    // The face is compared byte by byte, so names that differ in case are different.
    return std::strcmp(GetFace(), Text(other.GetFace())) == 0 && m_size == other.GetSize() &&
           m_quality == other.GetQuality() && m_weight == other.GetWeight() && m_italic == other.IsItalic() &&
           m_underline == other.IsUnderline() && m_strikeOut == other.IsStrikeOut() &&
           m_sizeMode == other.GetSizeMode();
}

// An FNV-1a hash of the face alone. Equal descriptions hash alike, but so do two sizes of one
// face, so a match still needs Equals.
std::uint64_t CFontDescription::Hash() const
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char* p = GetFace(); *p != '\0'; ++p)
    {
        // Without the cast a byte such as 0xE9 would be sign-extended where char is signed and
        // flip the upper bits too, giving another hash on another platform.
        hash ^= static_cast<unsigned char>(*p);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace Orvex::Graphics
