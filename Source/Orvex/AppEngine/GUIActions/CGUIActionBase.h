#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/TStringVector.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"

#include <cstdint>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::AppEngine::GUIActions
{

// Kind words of the messages for ids that name an object of another type.
inline constexpr const char* kWritableStringKind = "writable string";
inline constexpr const char* kWritableParameterKind = "writable parameter";
inline constexpr const char* kStringKind = "string";
inline constexpr const char* kParameterKind = "parameter";
inline constexpr const char* kActionKind = "action";

// What the GUI actions share: their attribute texts, their root folders, the
// lookup of the model objects they read and write by id, and the way they
// write them. The resolved objects are not owned; Connect stores them and
// Disconnect forgets them. GUI thread only.
class CGUIActionBase : public CBaseCustomAction
{
public:
    // The root folders as given by a `root_path` text: the whole text
    // normalised, split at ';', each piece normalised, empty ones dropped.
    void SetRootFolders(const char* text);
    const CoreUtilities::TStringVector<>& GetRootFolders() const { return m_rootFolders; }

    // The attribute's text; `fallback` when it is missing.
    static Core::CCharString ReadText(const Containers::IConstNamedAttributes& attributes, const char* name,
                                      const char* fallback = "");
    // The attribute's text normalised as a path ("" when missing).
    static Core::CCharString ReadPath(const Containers::IConstNamedAttributes& attributes, const char* name);

protected:
    // The interface of the object named by a non-empty id, reported to the
    // listener when it cannot be found; `resolved` turns false then. An empty
    // id gives null quietly.
    template <typename TItf>
    TItf* Resolve(IAppModelConnect& model, const Core::CCharString& id, const char* kind, bool& resolved) const
    {
        if (id.IsEmpty())
            return nullptr;
        TItf* object = GetModelObject<TItf>(model, id.GetString(), GetListener(), kind);
        if (object == nullptr)
            resolved = false;
        return object;
    }

    // The parameter's value truncated toward zero when it is a valid index of
    // the root folders; -1 otherwise, or without a parameter.
    std::int32_t GetRootIndex(const DataModel::IConstCaptureParam* param) const;
    // A relative path is tried against the preferred root folder, then each
    // in order; the first existing combination replaces it. The index of the
    // folder used, or -1 with the path unchanged.
    std::int32_t ResolveAgainstRootFolders(Core::CCharString& path, std::int32_t preferred) const;
    // A path inside a root folder (the first that holds it) becomes relative
    // to it; that folder's index, or -1 with the path unchanged.
    std::int32_t MakeRelativeToRootFolders(Core::CCharString& path) const;

private:
    CoreUtilities::TStringVector<> m_rootFolders;
};

// A parameter is written inside one capture so that its listeners see one
// edit; null does nothing.
void WriteParam(DataModel::ICaptureParam* param, double value);
// Null does nothing.
void WriteString(DataModel::ICaptureString* string, const char* value);
// The string's value, "" for null.
const char* ReadString(const DataModel::IConstCaptureString* string);
// The parameter's value truncated toward zero (saturated to the int range);
// `fallback` for null.
std::int32_t ReadIndex(const DataModel::IConstCaptureParam* param, std::int32_t fallback);

// The save dialogs' default extension: the first ';'-separated entry of the
// file types with every "*." removed ("*.fxp;*.fxb" gives "fxp", "*" stays,
// "" gives "").
Core::CCharString GetDefaultExtension(const char* fileTypes);

} // namespace Orvex::AppEngine::GUIActions
