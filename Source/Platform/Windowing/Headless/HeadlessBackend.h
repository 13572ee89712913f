#pragma once

#include "Platform/Windowing/HeadlessClipboardStore.h"
#include "Platform/Windowing/HeadlessFileDialogSink.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

typedef struct _cairo_surface cairo_surface_t;

namespace Platform::Windowing
{

// The back end that needs no display: windows exist only inside the process,
// each with a cairo image surface of its client area that WM_PAINT draws on;
// top-level windows compose with their children into images (CaptureWindow).
// Message boxes and file dialogs are recorded and the clipboard is the
// process's own. Every test runs on it and brings input in through
// WindowSystem's input calls.
class HeadlessBackend final : public IWindowBackend
{
public:
    // A WindowBackendFactory, for InstallWindowBackend.
    static std::unique_ptr<IWindowBackend> Create();

    HeadlessBackend();
    ~HeadlessBackend() override;

    const char* Name() const override { return "headless"; }

    bool OnWindowCreated(WindowHandle window, const WindowCreateInfo& info) override;
    void OnWindowDestroyed(WindowHandle window) override;
    void OnWindowChanged(WindowHandle window, unsigned changes) override;

    HeadlessMessageBoxSink& MessageBoxes() override { return m_messageBoxes; }
    HeadlessFileDialogSink& FileDialogs() override { return m_fileDialogs; }
    HeadlessClipboardStore& Clipboard() override { return m_clipboard; }

    void* BeginPaint(WindowHandle window, const RectList& region) override;
    // Every window keeps its image; an opaque one is made or converted at the
    // next paint.
    bool SetOpaqueImage(WindowHandle window, bool opaque) override;
    void EndPaint(WindowHandle window, const RectList& region) override;
    bool FillBackground(WindowHandle window, const RectList& region, std::uint32_t colour) override;
    bool ScrollPixels(WindowHandle window, const Rect& source, std::int32_t dx, std::int32_t dy) override;
    // Reads the surfaces under the back end's lock; a window painting on
    // another thread at that moment may show half drawn.
    bool CaptureWindow(WindowHandle window, CapturedImage& image) override;
    bool GetSystemMetric(int index, int& value) const override;

    // For tests: a system metric's value (a screen size, the button swap)
    // until cleared. Any thread.
    void SetSystemMetric(int index, int value);
    void ClearSystemMetrics();

private:
    struct SurfaceDeleter
    {
        void operator()(cairo_surface_t* surface) const;
    };
    using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

    // The window's surface at its current client size and format, made,
    // resized or converted (keeping what was drawn) as needed. m_mutex held.
    cairo_surface_t* SurfaceOfLocked(WindowHandle window);
    void ComposeLocked(WindowHandle window, cairo_surface_t* target, std::int32_t x, std::int32_t y);

    HeadlessMessageBoxSink m_messageBoxes;
    HeadlessFileDialogSink m_fileDialogs;
    HeadlessClipboardStore m_clipboard;
    mutable std::mutex m_mutex;
    std::unordered_map<WindowHandle, SurfacePtr> m_surfaces;
    // The windows whose surfaces are RGB24 (SetOpaqueImage).
    std::unordered_set<WindowHandle> m_opaque;
    // Apart from m_mutex: metrics are read while surfaces are being made.
    mutable std::mutex m_metricsMutex;
    std::map<int, int> m_metrics;
};

} // namespace Platform::Windowing
