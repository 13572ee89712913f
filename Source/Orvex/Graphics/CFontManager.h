#pragma once

#include "Orvex/Graphics/CFontDescription.h"
#include "Orvex/Graphics/NativeHandles.h"
#include "Orvex/System/CCriticalSection.h"

#include <cstddef>
#include <unordered_map>

namespace Orvex::Graphics
{

struct SharedNativeHandle;

// The process-wide table from font description to native font, counted:
// shared fonts with equal descriptions use one native font. Every operation
// runs under the manager's lock, so fonts may be acquired and released on
// any thread.
class CFontManager
{
public:
    CFontManager();
    virtual ~CFontManager();

    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;

    // The process-wide manager, made on first use.
    static CFontManager& GetInstance();

    // The native font for the description (one more reference to it); null
    // when none can be made, shared like any other.
    virtual NativeFont AcquireFont(const IFontDescription& description);
    // Gives one reference back; the last one deletes the native font.
    virtual void ReleaseFont(const IFontDescription& description);

    // Entries in the table, for tests.
    std::size_t GetEntryCount();

private:
    struct DescriptionHash
    {
        std::size_t operator()(const CFontDescription& d) const { return static_cast<std::size_t>(d.Hash()); }
    };
    struct DescriptionEqual
    {
        bool operator()(const CFontDescription& a, const CFontDescription& b) const { return a.Equals(b); }
    };

    Orvex::System::CCriticalSection m_lock;
    std::unordered_map<CFontDescription, SharedNativeHandle*, DescriptionHash, DescriptionEqual> m_table;
};

} // namespace Orvex::Graphics
