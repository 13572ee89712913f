#pragma once

#include "Orvex/AppEngineAngelScript/IGUIInput.h"

namespace Orvex::GUI
{

// What "Ov::GUI" scripts read of the input and set of the cursor, over the
// window helpers and the cursors of the GUI resources manager. One instance
// is installed with SetGUIInput when the GUI library loads. GUI thread.
class CGUIInput final : public AppEngineAngelScript::IGUIInput
{
public:
    // The modifier codes of IsKeyDown, as of the key message being handled.
    bool IsKeyDown(int key) const override;
    bool IsMouseButtonDown(unsigned index) const override;
    void GetMousePosition(int& x, int& y) const override;
    // The handle is a window-layer cursor record.
    void SetCurrentCursor(void* nativeHandle) override;
    AppEngineAngelScript::IGUICursor* CreateSystemCursor(int kind) override;
    // A cursor file by name, shared through the GUI resources manager's cache.
    AppEngineAngelScript::IGUICursor* LoadCursor(const char* resourceName) override;
};

} // namespace Orvex::GUI
