#pragma once

// A skin shown in the test host's window, its deferred opens run, for the
// cases that need real native widgets (GL views, repaints).
#include "SkinUITestSupport.h"
#include "Support/PendingMessages.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace SkinUITest
{

// Pre-parses and loads the document (the listed ids count as referenced,
// as when another element named them), then shows it with the messages
// that brought dispatched. The case may change the built widgets before
// they are opened.
inline bool ShowSkin(CSkinUIFixture& fixture, const std::string& skin,
                     std::initializer_list<const char*> references = {},
                     const std::function<void()>& beforeOpen = nullptr)
{
    Orvex::Testing::CTestSkinHost& host = fixture.host;
    if (!host.window.Create({}) || (!host.adapter->HasNativeHandle() && !host.adapter->CreateInWindow(host.window)))
        return false;
    if (!fixture.factory.PreParseSkinText(skin.c_str()))
        return false;
    for (const char* id : references)
        fixture.Handler().GetModelFactory().AddRequiredId(id);
    if (!fixture.factory.LoadSkinText(skin.c_str()))
        return false;
    if (beforeOpen)
        beforeOpen();
    host.openList.SetOpen(true);
    host.openList.Execute();
    host.window.Show(true);
    HalvaneTests::DispatchPendingMessages();
    return true;
}

} // namespace SkinUITest
