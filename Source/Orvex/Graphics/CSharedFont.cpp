/*
 * Borrows a native font from the manager on demand and returns it when the description has changed
 * or the object ends. A change only marks the handle as stale; the exchange waits for the next
 * GetNativeHandle.
 */
#include "Orvex/Graphics/CSharedFont.h"

#include "Orvex/Graphics/CFontManager.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"

namespace Orvex::Graphics
{

CSharedFont::CSharedFont(CFontManager& manager)
    : m_manager(&manager), m_changeCommand(this, &CSharedFont::OnDescriptionChanged)
{
    m_description.GetChangeEvent().Connect(m_changeCommand);
}

CSharedFont::CSharedFont(CFontManager& manager, const IFontDescription& description)
    : m_description(description), m_manager(&manager), m_changeCommand(this, &CSharedFont::OnDescriptionChanged)
{
    m_description.GetChangeEvent().Connect(m_changeCommand);
}

// Only the description and manager are taken over. The copy starts without a handle and acquires
// its own, so the two objects never release the same reference.
CSharedFont::CSharedFont(const CSharedFont& other)
    : IFont(), m_description(other.m_description), m_manager(other.m_manager),
      m_changeCommand(this, &CSharedFont::OnDescriptionChanged)
{
    m_description.GetChangeEvent().Connect(m_changeCommand);
}

CSharedFont::~CSharedFont()
{
    GiveBack();
    m_description.GetChangeEvent().DisconnectAll(&m_changeCommand);
}

void CSharedFont::GiveBack()
{
    if (!m_holding)
        return;
    // Released under the description it was acquired with, since m_description may have changed
    // meanwhile.
    m_manager->ReleaseFont(m_acquired);
    m_holding = false;
    m_handle = nullptr;
}

double CSharedFont::GetCharacterHeight(NativeDC dc)
{
    return Orvex::Graphics::GetCharacterHeight(GetNativeHandle(), dc);
}

IFont* CSharedFont::Clone() const
{
    return new CSharedFont(*m_manager, m_description);
}

NativeFont CSharedFont::GetNativeHandle()
{
    if (!m_dirty)
        return m_handle;
    // Must come before the Assign below, which overwrites the description needed for the release.
    GiveBack();
    m_acquired.Assign(m_description);
    m_handle = m_manager->AcquireFont(m_acquired);
    m_holding = true;
    m_dirty = false;
    return m_handle;
}

} // namespace Orvex::Graphics
