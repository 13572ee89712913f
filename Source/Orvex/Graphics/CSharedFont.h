#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/Graphics/CFontDescription.h"
#include "Orvex/Graphics/IFont.h"

namespace Orvex::Graphics
{

class CFontManager;

// A font whose native font comes from the font manager, shared with every
// shared font of an equal description. It holds one manager reference from
// its first GetNativeHandle until a changed description is served, or until
// it goes.
class CSharedFont : public IFont
{
public:
    explicit CSharedFont(CFontManager& manager);
    CSharedFont(CFontManager& manager, const IFontDescription& description);
    CSharedFont(const CSharedFont& other);
    CSharedFont& operator=(const CSharedFont&) = delete;
    ~CSharedFont() override;

    IFontDescription& GetDescription() override { return m_description; }
    const IFontDescription& GetDescription() const override { return m_description; }
    double GetCharacterHeight(NativeDC dc) override;
    IFont* Clone() const override;
    NativeFont GetNativeHandle() override;

    void Assign(const IFont& other) { m_description.Assign(other.GetDescription()); }
    void Assign(const IFontDescription& other) { m_description.Assign(other); }
    void Assign(const CSharedFont& other) { m_description.Assign(other.m_description); }

    // The description the held handle was acquired with: the one the manager
    // must be given back, whatever the font's description became since.
    const CFontDescription& GetAcquiredDescription() const { return m_acquired; }

private:
    void OnDescriptionChanged() { m_dirty = true; }
    void GiveBack();

    CFontDescription m_description;
    CFontManager* m_manager;
    NativeFont m_handle = nullptr;
    bool m_holding = false;
    bool m_dirty = true;
    Orvex::Core::TCommand<CSharedFont> m_changeCommand;
    CFontDescription m_acquired;
};

} // namespace Orvex::Graphics
