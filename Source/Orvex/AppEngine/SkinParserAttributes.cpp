// Variables, numeric attributes and file lookups of CSkinParser.
#include "Orvex/AppEngine/CSkinParser.h"

#include "Orvex/AppEngine/IParsedTemplateInstance.h"
#include "Orvex/AppEngine/VariableExpansion.h"
#include "Orvex/Core/ClassicLocale.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/Math/CConstantFormulaBuilder.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace Orvex::AppEngine
{

namespace
{

// An optional sign, digits with an optional decimal point, an optional
// exponent, and nothing else.
bool IsPlainNumber(const char* text)
{
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    int digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) != 0)
        ++p, ++digits;
    if (*p == '.')
    {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p)) != 0)
            ++p, ++digits;
    }
    // Both digit runs share one count, so "5." and ".5" pass, while a lone sign or point such as
    // "-." is refused here.
    if (digits == 0)
        return false;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        // An exponent mark needs at least one digit after it: "2e3" is plain, but "2e" and "2e+"
        // are not and are left to the formula path.
        if (std::isdigit(static_cast<unsigned char>(*p)) == 0)
            return false;
        while (std::isdigit(static_cast<unsigned char>(*p)) != 0)
            ++p;
    }
    return *p == '\0';
}

// An optional sign and decimal digits, and nothing else ("" included).
bool IsPlainInteger(const char* text)
{
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    const char* digits = p;
    while (std::isdigit(static_cast<unsigned char>(*p)) != 0)
        ++p;
    // The second test separates two texts without digits: "" passes and is read as zero by
    // GetUIntAttribute, while a lone "-" fails.
    return *p == '\0' && (p > digits || *text == '\0');
}

// Concatenates the half-open range from first up to but not including last; equal bounds give an
// empty string.
Core::CCharString Joined(const char** texts, int first, int last)
{
    Core::CCharString joined;
    for (int i = first; i < last; ++i)
        joined.Append(texts[i]);
    return joined;
}

} // namespace

void CSkinParser::SetVariable(const char* name, const char* value)
{
    m_context.variables.SetAttribute(name, value);
}

bool CSkinParser::ExpandVariables(const Containers::IConstNamedAttributes& values, Core::CCharString& text,
                                  char delimiter)
{
    return AppEngine::ExpandVariables(values, text, delimiter);
}

bool CSkinParser::ExpandVariablesInAttributes(const Containers::IConstNamedAttributes& values,
                                              Containers::INamedAttributes& attributes, char delimiter)
{
    return AppEngine::ExpandVariablesInAttributes(values, attributes, delimiter);
}

// The result is a fresh duplicate that the caller has to release.
void CSkinParser::ExpandText(const char* text, char** result)
{
    Core::CCharString expanded(text);
    // A null entry on the stack marks a frame boundary. For a stack of A, null, B, C the walk
    // stops at index 2, so B and C take part and A stays hidden; with no null entry the whole
    // stack takes part.
    std::size_t frame = m_instanceStack.size();
    while (frame > 0 && m_instanceStack[frame - 1] != nullptr)
        --frame;
    for (std::size_t i = frame; i < m_instanceStack.size(); ++i)
    {
        // The output of one instance is the input of the next, outermost first, so a placeholder
        // brought in by an outer parameter can still be filled by an inner one.
        char* step = nullptr;
        m_instanceStack[i]->ExpandParameters(expanded.GetString(), &step);
        expanded.Attach(step);
    }
    // Global variables come last, so a '$' reference that arrived inside a parameter value is
    // expanded as well.
    AppEngine::ExpandVariables(m_context.variables, expanded, '$');
    *result = expanded.Duplicate();
}

// On failure value keeps what the caller put there; GetUIntAttribute and GetDoubleAttribute rely
// on the return value before using it.
bool CSkinParser::FormulaValue(const char* text, double& value)
{
    CConstantFormulaBuilder builder;
    const std::unique_ptr<Math::IConstant> constant(builder.Build(text));
    if (constant == nullptr)
        return false;
    value = constant->GetValue();
    return true;
}

void CSkinParser::LogInvalidFormula(const char* text)
{
    Core::CCharString message;
    // The formula text is appended instead of passing through Format, so percent signs in it have
    // no effect on the message.
    message.Format("Line %d:'", GetLineNumber());
    message.Append(text);
    message.Append("' is an invalid formula.");
    LogMessage(Core::IMessageLog::kError, message.GetString());
}

// A missing or empty attribute counts as success and leaves value untouched, so callers can
// preload a default. An invalid formula is logged, gives false and leaves value untouched too.
bool CSkinParser::GetDoubleAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                                     double& value)
{
    const char* text = attributes.GetAttribute(name);
    if (text == nullptr || text[0] == '\0')
        return true;
    if (IsPlainNumber(text))
    {
        value = Core::ClassicLocale::StringToDouble(text, nullptr);
        return true;
    }
    double x = 0.0;
    if (FormulaValue(text, x))
    {
        value = x;
        return true;
    }
    LogInvalidFormula(text);
    return false;
}

// Unlike GetDoubleAttribute, a missing or empty attribute succeeds and writes 0, so a preloaded
// default is lost. On failure value is not written, and the caller has to choose a replacement, as
// OnRepeatStart does.
bool CSkinParser::GetUIntAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                                   unsigned& value)
{
    const char* attribute = attributes.GetAttribute(name);
    const char* text = attribute != nullptr ? attribute : "";
    // Counts and starts must be int32 values: anything the cast would wrap
    // or make undefined is refused as an invalid formula.
    double x = 0.0;
    bool valid = false;
    if (IsPlainInteger(text))
    {
        x = text[0] != '\0' ? Core::ClassicLocale::StringToDouble(text, nullptr) : 0.0;
        valid = true;
    }
    else if (FormulaValue(text, x))
    {
        // Fractions are cut toward zero: 2.9 becomes 2 and -2.9 becomes -2. A decimal such as
        // "2.9" also comes this way, because IsPlainInteger refuses the point.
        x = std::trunc(x);
        valid = true;
    }
    if (valid && std::isfinite(x) && x >= INT_MIN && x <= INT_MAX)
    {
        // The step through int keeps negative values defined: -1 is stored as 4294967295, and
        // OnRepeatEnd casts it back to -1. Converting a negative double straight to unsigned would
        // be undefined.
        value = static_cast<unsigned>(static_cast<int>(x));
        return true;
    }
    LogInvalidFormula(text);
    return false;
}

bool CSkinParser::IsExistingFile(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    // Negative answers are cached too, so a file created after the first query is still reported
    // missing while its entry remains.
    if (const bool* known = m_fileCache.Find(path))
        return *known;
    // Regular files only: a folder, a device or a FIFO is no document.
    struct stat status = {};
    // The order matters: a path that AcceptsPath refuses does not reach stat, and it is remembered
    // as missing.
    const bool exists = AcceptsPath(path) && ::stat(path, &status) == 0 && S_ISREG(status.st_mode);
    m_fileCache.Insert(path, exists);
    return exists;
}

// Tries the attribute name plus suffix first. Failing that, it takes the path in the plain
// attribute and puts fallbackSuffix before the extension, so "b.png" with "_x" gives "b_x.png".
// Neither path is checked for existence here, and a null fallbackSuffix turns the second attempt
// off.
char* CSkinParser::GetPathAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                                    const char* suffix, const char* fallbackSuffix)
{
    Core::CCharString attributeName(name);
    attributeName.Append(suffix);
    char* path = attributes.GetPathValue(attributeName.GetString(), m_context.currentFolder.GetString());
    if (path != nullptr || fallbackSuffix == nullptr)
        return path;
    Core::CCharString fallback;
    fallback.Attach(attributes.GetPathValue(name, m_context.currentFolder.GetString()));
    if (fallback.IsEmpty())
        return nullptr;
    CoreUtilities::InsertBeforeExtension(fallback, fallbackSuffix);
    return fallback.Duplicate();
}

// Moves the split point from right to left: the first i texts name the attribute, and the rest go
// before the extension of its path. For "a", "_b", "_c" it tries attribute a_b_c, then a_b with
// "_c" added to the file name, then a with "_b_c". The first candidate that exists on disk wins;
// the caller owns the result.
char* CSkinParser::VariantOfPrefix(const Containers::IConstNamedAttributes& attributes, const char** texts, int count)
{
    for (int i = count; i >= 1; --i)
    {
        const Core::CCharString name = Joined(texts, 0, i);
        const std::unique_ptr<char[]> value(
            attributes.GetPathValue(name.GetString(), m_context.currentFolder.GetString()));
        if (value == nullptr)
            continue;
        Core::CCharString path(value.get());
        CoreUtilities::InsertBeforeExtension(path, Joined(texts, i, count).GetString());
        if (IsExistingFile(path.GetString()))
            return path.Duplicate();
    }
    return nullptr;
}

char* CSkinParser::FindFileVariant(const Containers::IConstNamedAttributes& attributes, const char** parts, int count)
{
    const Core::CCharString all = Joined(parts, 0, count);
    // An attribute with the full name wins at once, without the existence check that the variants
    // below must pass.
    if (char* path = attributes.GetPathValue(all.GetString(), m_context.currentFolder.GetString()))
        return path;
    // Lowering k drops trailing parts from both the attribute name and the file name, so the most
    // specific combination is tried first.
    for (int k = count; k >= 1; --k)
    {
        if (char* path = VariantOfPrefix(attributes, parts, k))
            return path;
    }
    return nullptr;
}

char* CSkinParser::FindFileVariantWithSuffixes(const Containers::IConstNamedAttributes& attributes, const char** parts,
                                               int count, const char** suffixes, int suffixCount)
{
    Core::CCharString all = Joined(parts, 0, count);
    all.Append(Joined(suffixes, 0, suffixCount));
    if (char* path = attributes.GetPathValue(all.GetString(), m_context.currentFolder.GetString()))
        return path;
    std::unique_ptr<const char*[]> texts(new const char*[static_cast<std::size_t>(count + suffixCount)]);
    // Parts are dropped from the end and suffixes from the front, with at least one of each kept.
    // For parts P, Q and suffixes S, T the order is PQST, PQT, PST, PT. With no suffixes the inner
    // loop is empty and the exact lookup above is the sole attempt.
    for (int i = count; i >= 1; --i)
    {
        for (int k = 0; k < suffixCount; ++k)
        {
            int n = 0;
            for (int p = 0; p < i; ++p)
                texts[n++] = parts[p];
            for (int s = k; s < suffixCount; ++s)
                texts[n++] = suffixes[s];
            if (char* path = VariantOfPrefix(attributes, texts.get(), n))
                return path;
        }
    }
    return nullptr;
}

} // namespace Orvex::AppEngine
