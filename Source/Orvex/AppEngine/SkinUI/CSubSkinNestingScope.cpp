/*
 * Keeps a per-thread depth that construction raises, unless the limit is reached, and destruction
 * lowers again.
 */
#include "Orvex/AppEngine/SkinUI/CSubSkinNestingScope.h"

#include "Orvex/AppEngine/SkinUI/SkinUILimits.h"
#include "Orvex/Core/IMessageLog.h"

#include <string>

namespace Orvex::AppEngine
{

namespace
{
thread_local int t_depth = 0;
}

CSubSkinNestingScope::CSubSkinNestingScope(const char* tag, Core::IMessageLog* log)
{
    // Tested before the increment, so with a limit of N a scope enters at depth N-1 and is refused
    // at N.
    if (t_depth >= SkinUILimits::kMaxSubSkinNesting)
    {
        if (log != nullptr)
        {
            const std::string message = std::string(tag != nullptr ? tag : "") + ": sub-skin nesting limit reached";
            log->LogMessage(Core::IMessageLog::kError, message.c_str(), 0);
        }
        // Leaves m_entered false, so the destructor won't take away a level that an outer scope
        // holds.
        return;
    }
    ++t_depth;
    m_entered = true;
}

CSubSkinNestingScope::~CSubSkinNestingScope()
{
    if (m_entered)
        --t_depth;
}

int CSubSkinNestingScope::GetDepth()
{
    return t_depth;
}

} // namespace Orvex::AppEngine
