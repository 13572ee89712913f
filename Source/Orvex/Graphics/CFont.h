#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/Graphics/CFontDescription.h"
#include "Orvex/Graphics/IFont.h"

namespace Orvex::Graphics
{

// A font owning its native font, rebuilt on the first GetNativeHandle after
// a change of the description.
class CFont : public IFont
{
public:
    CFont();
    CFont(const CFont& other);
    explicit CFont(const IFontDescription& description);
    // Takes ownership of the handle and fills the description from it.
    explicit CFont(NativeFont handle);
    CFont& operator=(const CFont&) = delete;
    ~CFont() override;

    IFontDescription& GetDescription() override { return m_description; }
    const IFontDescription& GetDescription() const override { return m_description; }
    double GetCharacterHeight(NativeDC dc) override;
    IFont* Clone() const override;
    NativeFont GetNativeHandle() override;

    void Assign(const CFont& other) { m_description.Assign(other.m_description); }
    void Assign(const IFont& other) { m_description.Assign(other.GetDescription()); }
    // Deletes the current handle and keeps this one; the description is
    // filled from it (reset to the defaults for null). Not dirty afterwards.
    void Attach(NativeFont handle);
    // The current native font, which the caller now owns.
    NativeFont Detach();

private:
    void OnDescriptionChanged() { m_dirty = true; }

    NativeFont m_handle = nullptr;
    bool m_dirty = true;
    Orvex::Core::TCommand<CFont> m_changeCommand;
    CFontDescription m_description;
};

} // namespace Orvex::Graphics
