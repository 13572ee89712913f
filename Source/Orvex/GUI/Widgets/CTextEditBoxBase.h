#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/Widgets/NativeControls.h"
#include "Platform/Raster/RasterHandles.h"

#include <memory>

namespace Orvex::DataModel
{
template <typename T>
class TICaptureValue;
}

namespace Orvex::GUI::Widgets
{

// A one-line text box over the layer's "Edit" control, bound to a writable,
// capturable text value (not owned; it must outlive the box). It shows the
// value's text, writes the typed text back (at every edit with change-on-type,
// and always on focus loss or Enter when something was typed), brackets the
// user's editing with a capture of the value, paints in its own colours and
// notifies the Enter event after the text was written. A refresh from the
// value never writes it back: the control only reports user edits. GUI thread.
class CTextEditBoxBase : public CWidget
{
public:
    explicit CTextEditBoxBase(DataModel::TICaptureValue<const char*>& value);
    ~CTextEditBoxBase() override;

    DataModel::TICaptureValue<const char*>& GetBoundValue() { return m_value; }
    // The control's text in UTF-8; valid until the next GetText or the
    // box's destruction. "" without a control.
    const char* GetText();
    void SetNativeText(const char* text);
    // Selects the whole text the value shows (nothing for a null text).
    void SelectAll();

    // Colours as ColorRef (red in the low byte); a change redraws.
    void SetTextColor(Platform::Raster::ColorRef color);
    void SetBackgroundColor(Platform::Raster::ColorRef color);
    void SetEditBackgroundColor(Platform::Raster::ColorRef color);
    Platform::Raster::ColorRef GetTextColor() const { return m_textColor; }
    Platform::Raster::ColorRef GetBackgroundColor() const { return m_backgroundColor; }
    Platform::Raster::ColorRef GetEditBackgroundColor() const { return m_editBackgroundColor; }
    // Read by Create: the client edge around the text.
    void SetShowEdges(bool show) { m_showEdges = show; }
    void SetChangeOnType(bool changeOnType) { m_changeOnType = changeOnType; }
    bool GetChangeOnType() const { return m_changeOnType; }
    void SetFont(const Graphics::IFont& font) { m_font.Set(font, GetNativeHandle()); }
    // Notified after Enter wrote any typed text; the focus stays.
    Core::CEventProvider& GetEnterEvent() { return m_enterEvent; }

    bool Create(IWidget& parent) override;
    // Redraws, then shows the value's text when the control shows another.
    void InvalidateAll() override;

protected:
    void OnNativeEvent(INativeEvent& event) override;

private:
    // Writes a typed text to the value, then ends the capture.
    void Commit();
    void DeleteBrush();
    // The redraw request alone, without the refresh from the value.
    void InvalidateOnly() { CWidgetRoot::InvalidateAll(); }

    DataModel::TICaptureValue<const char*>& m_value;
    Core::TCommand<CTextEditBoxBase> m_valueChangedCommand;
    std::unique_ptr<char[]> m_text;
    bool m_refreshing = false;
    bool m_changeOnType = true;
    bool m_modified = false;
    Core::CEventProvider m_enterEvent;
    Platform::Raster::ColorRef m_textColor;
    Platform::Raster::ColorRef m_backgroundColor;
    Platform::Raster::ColorRef m_editBackgroundColor;
    Platform::Raster::BrushHandle m_brush = nullptr;
    NativeControls::CControlFont m_font;
    bool m_showEdges = true;
};

} // namespace Orvex::GUI::Widgets
