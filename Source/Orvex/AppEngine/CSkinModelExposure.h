#pragma once

#include "Orvex/DataModelProxies/AppEngine/ISkinModelExposure.h"

#include <string>
#include <vector>

namespace Orvex::AppEngine
{

// The ids a skin model shows to other models: exact ids and wildcard
// patterns, where "*" matches any run of characters, dots included, so
// "gain.*" also exposes "gain.a.b".
class CSkinModelExposure : public AppEngine::ISkinModelExposure
{
public:
    // Empty and null patterns are ignored: they could never match an id.
    void AddExposedPattern(const char* pattern) override;
    bool IsExposed(const char* id) const override;

    bool IsEmpty() const { return m_exactIds.empty() && m_wildcards.empty(); }
    void Clear();

private:
    std::vector<std::string> m_exactIds;
    std::vector<std::string> m_wildcards;
};

} // namespace Orvex::AppEngine
