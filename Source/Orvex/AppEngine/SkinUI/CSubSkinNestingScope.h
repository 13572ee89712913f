#pragma once

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::AppEngine
{

// One level of sub-skin nesting on the calling thread, for as long as the
// scope lives: the pre-parse of a sub-skin and every load of one enter it, so
// the count follows the nesting across documents and parsers. Entering past
// SkinUILimits::kMaxSubSkinNesting logs "<tag>: sub-skin nesting limit
// reached" as an error and leaves the scope not entered; the caller then
// fails without reading the sub-skin. Sub-skin hosts that load outside the
// builder (a source changed at run time) enter a scope around the load too.
class CSubSkinNestingScope
{
public:
    CSubSkinNestingScope(const char* tag, Core::IMessageLog* log);
    ~CSubSkinNestingScope();

    CSubSkinNestingScope(const CSubSkinNestingScope&) = delete;
    CSubSkinNestingScope& operator=(const CSubSkinNestingScope&) = delete;

    bool IsEntered() const { return m_entered; }
    // The levels the calling thread is inside now.
    static int GetDepth();

private:
    bool m_entered = false;
};

} // namespace Orvex::AppEngine
