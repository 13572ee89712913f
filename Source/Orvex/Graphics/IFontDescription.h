#pragma once

namespace Orvex::Graphics
{

// What a font is asked for with. Setters that change a value notify the
// description's change event once.
class IFontDescription
{
public:
    virtual void SetFace(const char* face) = 0;
    virtual const char* GetFace() const = 0;
    // Size in pixels (0 lets the system choose) with its mode: 1 for a
    // character height, 0 for a cell height.
    virtual void SetSize(int size, int sizeMode) = 0;
    virtual int GetSize() const = 0;
    virtual int GetSizeMode() const = 0;
    // 0 default, 1 anti-aliased, 2 ClearType, 3 not anti-aliased.
    virtual void SetQuality(int quality) = 0;
    virtual int GetQuality() const = 0;
    virtual void SetWeight(int weight) = 0;
    virtual int GetWeight() const = 0;
    virtual void SetItalic(bool italic) = 0;
    virtual bool IsItalic() const = 0;
    virtual void SetUnderline(bool underline) = 0;
    virtual bool IsUnderline() const = 0;
    virtual void SetStrikeOut(bool strikeOut) = 0;
    virtual bool IsStrikeOut() const = 0;
    virtual ~IFontDescription() = default;
};

} // namespace Orvex::Graphics
