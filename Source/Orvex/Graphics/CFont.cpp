/*
 * Keeps a description and a native font in step. A change event from the description sets m_dirty,
 * and GetNativeHandle then deletes the old font and builds a new one. Attach goes the other way
 * and fills the description from a font.
 */
#include "Orvex/Graphics/CFont.h"

#include "Orvex/Graphics/NativeGDIFunctions.h"

namespace Orvex::Graphics
{

CFont::CFont() : m_changeCommand(this, &CFont::OnDescriptionChanged)
{
    m_description.GetChangeEvent().Connect(m_changeCommand);
}

// The handle is not copied: m_dirty starts true, so the copy builds its own font and neither
// deletes the other's.
CFont::CFont(const CFont& other)
    : IFont(), m_changeCommand(this, &CFont::OnDescriptionChanged), m_description(other.m_description)
{
    m_description.GetChangeEvent().Connect(m_changeCommand);
}

CFont::CFont(const IFontDescription& description)
    : m_changeCommand(this, &CFont::OnDescriptionChanged), m_description(description)
{
    m_description.GetChangeEvent().Connect(m_changeCommand);
}

CFont::CFont(NativeFont handle) : CFont()
{
    Attach(handle);
}

CFont::~CFont()
{
    DeleteNativeObject(m_handle);
    m_description.GetChangeEvent().DisconnectAll(&m_changeCommand);
}

double CFont::GetCharacterHeight(NativeDC dc)
{
    // Qualified to reach the free function; the bare name would find this method.
    return Orvex::Graphics::GetCharacterHeight(GetNativeHandle(), dc);
}

IFont* CFont::Clone() const
{
    return new CFont(static_cast<const IFontDescription&>(m_description));
}

NativeFont CFont::GetNativeHandle()
{
    if (m_dirty)
    {
        DeleteNativeObject(m_handle);
        m_handle = CreateNativeFont(m_description);
        m_dirty = false;
    }
    return m_handle;
}

void CFont::Attach(NativeFont handle)
{
    DeleteNativeObject(m_handle);
    m_handle = handle;
    if (handle != nullptr)
        DescribeNativeFont(handle, m_description);
    else
        m_description.Assign(CFontDescription());
    // Cleared last, because filling the description can fire the change event; left dirty, the
    // next GetNativeHandle would delete the attached font.
    m_dirty = false;
}

NativeFont CFont::Detach()
{
    // Builds any pending change first. Afterwards GetNativeHandle returns null until the
    // description changes again.
    NativeFont handle = GetNativeHandle();
    m_handle = nullptr;
    m_dirty = false;
    return handle;
}

} // namespace Orvex::Graphics
