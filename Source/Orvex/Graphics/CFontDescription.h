#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Graphics/IFontDescription.h"

#include <cstdint>

namespace Orvex::Graphics
{

// A font description: a plain value with a change event, compared by all
// eight values (the face byte for byte) and hashed by its face. Not
// synchronised: one thread at a time.
class CFontDescription : public IFontDescription
{
public:
    CFontDescription();
    explicit CFontDescription(const IFontDescription& other);
    CFontDescription(const CFontDescription& other);
    CFontDescription& operator=(const CFontDescription&) = delete;
    ~CFontDescription() override = default;

    void SetFace(const char* face) override;
    const char* GetFace() const override;
    void SetSize(int size, int sizeMode) override;
    int GetSize() const override { return m_size; }
    int GetSizeMode() const override { return m_sizeMode; }
    void SetQuality(int quality) override;
    int GetQuality() const override { return m_quality; }
    void SetWeight(int weight) override;
    int GetWeight() const override { return m_weight; }
    void SetItalic(bool italic) override;
    bool IsItalic() const override { return m_italic; }
    void SetUnderline(bool underline) override;
    bool IsUnderline() const override { return m_underline; }
    void SetStrikeOut(bool strikeOut) override;
    bool IsStrikeOut() const override { return m_strikeOut; }

    // Copy every value, notifying once, only when they differ.
    void Assign(const CFontDescription& other);
    void Assign(const IFontDescription& other);

    bool Equals(const IFontDescription& other) const;
    // 64-bit FNV-1a over the face's bytes.
    std::uint64_t Hash() const;

    Orvex::Core::CEventProvider& GetChangeEvent() { return m_changeEvent; }

private:
    void CopyValues(const IFontDescription& other);

    Orvex::Core::CCharString m_face;
    std::int32_t m_size = 0;
    std::int32_t m_quality = 1;
    std::int32_t m_weight = 400;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeOut = false;
    std::int32_t m_sizeMode = 1;
    Orvex::Core::CEventProvider m_changeEvent;
};

} // namespace Orvex::Graphics
