/*
 * Rebuilds the joined text from the current values of all sources on each update and writes it to
 * the targets. A changed separator goes through UpdateForOption.
 */
#include "Orvex/DataModel/Objects/CMultipleCaptureStringLink.h"

#include <cstring>

namespace Orvex::DataModel::Objects
{

void CMultipleCaptureStringLink::SetSeparator(const char* separator)
{
    const char* text = separator != nullptr ? separator : "";
    if (std::strcmp(text, m_separator.GetString()) == 0)
        return;
    m_separator = text;
    UpdateForOption();
}

void CMultipleCaptureStringLink::Update(IConstCaptureString*)
{
    const auto& sources = GetSources();
    Core::CCharString joined;
    for (std::size_t i = 0; i < sources.size(); ++i)
    {
        if (i > 0)
            joined.Append(m_separator.GetString());
        // A null value still keeps its place: "a", null, "c" with separator "-" gives "a--c".
        const char* text = sources[i]->source->GetValue();
        joined.Append(text != nullptr ? text : "");
    }
    // Writing starts after the join is complete, so a target that is also a source cannot alter
    // the text halfway.
    for (ICaptureString* target : GetTargets())
        target->SetValue(joined.GetString());
}

} // namespace Orvex::DataModel::Objects
