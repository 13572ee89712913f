#pragma once

#include "Orvex/AppEngine/SkinModel/CFlatIdSet.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"

#include <deque>
#include <set>
#include <string>
#include <string_view>

namespace Orvex::AppEngine
{

// A set of object-id patterns: exact ids, and wildcard patterns where "*"
// matches any run of characters, dots included ("gain.*" also exposes
// "gain.a.b"), and "?" any one character; case-sensitive. Adding a pattern
// also adds the ids on the way to it (a and a.b for a.b.c, list for
// list[].x), so the groups and collections that hold an exposed object are
// exposed too. A collection index matches "[]" and "[*]".
class CSkinModelExposure : public AppEngine::ISkinModelExposure
{
public:
    CSkinModelExposure() = default;
    // A copy views texts of its own.
    CSkinModelExposure(const CSkinModelExposure& other);
    CSkinModelExposure& operator=(const CSkinModelExposure& other);
    // Moving keeps the texts where they are.
    CSkinModelExposure(CSkinModelExposure&&) = default;
    CSkinModelExposure& operator=(CSkinModelExposure&&) = default;
    ~CSkinModelExposure() override = default;

    // Empty and null patterns are ignored: they could never match an id.
    void AddExposedPattern(const char* pattern) override;
    bool IsExposed(const char* id) const override;
    bool HasExposedBelow(const char* id) const override;
    void ExposeObjects(ISkinModelExposure& target, const char* prefix, const char* replacement) const override;

    bool IsEmpty() const { return m_exactIds.IsEmpty() && m_wildcards.empty(); }
    void Clear();

private:
    void AddText(const std::string& text);
    bool Matches(const char* id) const;

    // Owns the exact ids; the sets below view them, so that a look-up makes
    // no text of its own.
    std::deque<std::string> m_texts;
    CFlatIdSet m_exactIds;
    // Every exact id cut before each of its "." and "[": the ids with an
    // exact id below them.
    CFlatIdSet m_parentIds;
    // Ordered, so that matching tries them in one fixed order.
    std::set<std::string> m_wildcards;
};

} // namespace Orvex::AppEngine
