/*
 * Turns a set of XML documents into rows of parameter positions, analyses the rows and publishes
 * the outcome to model objects. Connect resolves the ids stored by the constructor, and Execute
 * does the whole run: it empties the data, feeds files to AnalyzeFile from the collection or
 * through ScanFolder, updates the analysis, then publishes. AnalyzeFile adds a row, a name and a
 * path together, so an index into m_names or m_paths is also a row of the matrix. The publishing
 * steps depend on that and must run before Execute clears the lists.
 */
#include "Orvex/AppEngine/SkinModel/ModelActions/CPCAnalyzeAction.h"

#include "Orvex/AppEngine/SkinModel/ModelActions/CFolderWalkGuard.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/ModelActionObjects.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/ModelActionText.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/ClassicLocale.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/DataModel/ICollection.h"
#include "Orvex/DataModel/ICollectionItem.h"
#include "Orvex/DataModel/Objects/IParamPositionMapper.h"
#include "Orvex/System/CDirectoryWalker.h"
#include "Platform/OS/FileSystem.h"

#include <tinyxml2.h>

#include <locale>
#include <memory>
#include <sstream>

namespace Orvex::AppEngine::ModelActions
{

namespace
{
std::string FileNameWithoutExtension(const std::string& path)
{
    // The unique_ptr owns the returned array; the string is copied from it before it is freed.
    const std::unique_ptr<char[]> name(CoreUtilities::GetFileNameWithoutExtension(path.c_str()));
    return name.get();
}

// The attribute named by the last part of the entry, on the element reached
// from the root element through the other parts; null when any is missing.
const char* FindValueText(const tinyxml2::XMLDocument& document, const std::string& entry)
{
    // The root element's own name is not part of the entry: "a/b/c" reads attribute c of element b
    // inside element a, and a plain "c" reads an attribute of the root.
    const tinyxml2::XMLElement* element = document.RootElement();
    std::size_t start = 0;
    for (;;)
    {
        if (element == nullptr)
            return nullptr;
        const std::size_t slash = entry.find('/', start);
        if (slash == std::string::npos)
            return element->Attribute(entry.c_str() + start);
        // Takes the first child of that name; later siblings with the same name are not looked at.
        element = element->FirstChildElement(entry.substr(start, slash - start).c_str());
        start = slash + 1;
    }
}

double ParseClassic(const char* text)
{
    char* end = nullptr;
    const double value = Core::ClassicLocale::StringToDouble(text, &end);
    // When nothing could be parsed, end is still at the start of the text and the result is 0, not
    // the parameter's default.
    return end != text ? value : 0.0;
}
} // namespace

ICustomAction* CPCAnalyzeAction::Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*)
{
    return new CPCAnalyzeAction(attributes);
}

CPCAnalyzeAction::CPCAnalyzeAction(const Containers::IConstNamedAttributes& attributes)
    : m_propertyId(GetAttributeText(attributes, "property_id")), m_paramIds(GetAttributeText(attributes, "param_ids")),
      m_paramPaths(GetAttributeText(attributes, "param_paths")),
      m_filesCollectionId(GetAttributeText(attributes, "io_files_collection_id")),
      m_wildcardsText(NormalizedPath(attributes.GetAttribute("wildcards"))),
      m_wildcardsStringId(GetAttributeText(attributes, "wildcards_string_id")),
      m_resultsStringId(GetAttributeText(attributes, "results_string_id")),
      m_resultsCollectionId(GetAttributeText(attributes, "results_collection_id")),
      m_accuracyParamId(GetAttributeText(attributes, "accuracy_param_id")),
      m_currentFileStringId(GetAttributeText(attributes, "current_file_path_string_id")),
      m_roots(SplitPathList(attributes.GetAttribute("root_path")))
{
}

CPCAnalyzeAction::~CPCAnalyzeAction() = default;

bool CPCAnalyzeAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetListener();
    m_property = GetOptionalModelObject<DataModel::ICaptureCustomProperty>(model, m_propertyId, log, "property");
    m_resultsString = GetOptionalModelObject<DataModel::ICaptureString>(model, m_resultsStringId, log, "string");
    m_wildcardsString =
        GetOptionalModelObject<DataModel::IConstCaptureString>(model, m_wildcardsStringId, log, "string");
    m_accuracyParam = GetOptionalModelObject<DataModel::ICaptureParam>(model, m_accuracyParamId, log, "parameter");
    m_currentFileString =
        GetOptionalModelObject<DataModel::ICaptureString>(model, m_currentFileStringId, log, "string");
    AppendModelObjects(model, SplitList(m_paramIds.c_str(), true), log, "parameter", m_params);

    m_filesCollection = GetOptionalModelObject<DataModel::ICollection>(model, m_filesCollectionId, log, "collection");
    // The result of this look-up is dropped: the call only passes the item id to the model. The
    // collection stays null, which makes Execute walk the root folders instead.
    if (m_filesCollection == nullptr && !m_filesCollectionId.empty())
        model.GetObject((m_filesCollectionId + "[].path").c_str());
    m_resultsCollection =
        GetOptionalModelObject<DataModel::ICollection>(model, m_resultsCollectionId, log, "collection");
    if (m_resultsCollection == nullptr && !m_resultsCollectionId.empty())
    {
        for (const char* suffix : {"[].name", "[].x", "[].y"})
            model.GetObject((m_resultsCollectionId + suffix).c_str());
    }
    // Only the property is required. The other objects may be null, so each use of them has to
    // allow for that.
    return m_property != nullptr;
}

void CPCAnalyzeAction::Disconnect()
{
    m_property = nullptr;
    m_resultsString = nullptr;
    m_wildcardsString = nullptr;
    m_accuracyParam = nullptr;
    m_currentFileString = nullptr;
    m_filesCollection = nullptr;
    m_resultsCollection = nullptr;
}

void CPCAnalyzeAction::Execute()
{
    if (m_property == nullptr)
        return;
    // Fixes the row length for this run: AnalyzeFile turns away a file that does not yield one
    // value per parameter.
    m_data.Reset(static_cast<int>(m_params.size()));
    m_names.clear();
    m_paths.clear();
    m_fullPaths.clear();
    m_names.reserve(30);
    m_paths.reserve(30);
    m_fullPaths.reserve(30);
    // A connected wildcards string replaces the text from the attribute, and it is read anew on
    // each run.
    if (m_wildcardsString != nullptr)
        m_wildcardsText = NormalizedPath(m_wildcardsString->GetValue());
    m_wildcards = SplitList(m_wildcardsText.c_str(), false);

    if (m_filesCollection != nullptr)
    {
        const int count = m_filesCollection->GetCount();
        for (int i = 0; i < count; ++i)
        {
            auto* path = GetItemObject<DataModel::IConstCaptureString>(m_filesCollection->GetItem(i), "path");
            // A null root marks a path that comes from the collection and still has to be resolved
            // against the root folders.
            if (path != nullptr)
                AnalyzeFile(nullptr, NormalizedPath(path->GetValue()));
        }
    }
    else
    {
        // One guard serves all the roots, so a folder reachable from two of them is read once,
        // under the root that comes first.
        CFolderWalkGuard guard;
        for (const std::string& root : m_roots)
            ScanFolder(root, std::string(), guard);
    }
    // The analysis has to be current before the data goes to the property and before
    // PublishResults reads it.
    m_data.Update();
    m_property->SetValue(m_data);
    PublishResults();
    PublishFiles();
    m_names.clear();
    m_paths.clear();
    m_fullPaths.clear();
}

void CPCAnalyzeAction::PublishResults()
{
    const Math::CPrincipalComponents& components = m_data.GetComponents();
    if (m_accuracyParam != nullptr)
    {
        const double share = components.GetExplainedRatio(2);
        // The share of the first two components is treated as a position and converted to the
        // parameter's own scale. With a mapper that spreads 0 to 1 evenly over 0 to 100, a share
        // of 0.85 is published as 85.
        const double value = m_accuracyParam->GetInfo().GetPositionMapper().PositionToValue(share);
        SetCaptured(m_accuracyParam, value);
    }

    const Eigen::MatrixXd projections = components.GetNormalisedProjections();
    const Eigen::Index columns = projections.cols();
    // With fewer than two components there is no plane: the text is published empty and the
    // results collection is set to 0 items.
    const bool plane = columns >= 2;
    const auto coordinate = [&](Eigen::Index row, Eigen::Index component) {
        // Components are counted from the last column backwards. With 3 columns, component 0 is
        // column 2 and component 1 is column 1.
        return projections(row, columns - 1 - component);
    };
    if (m_resultsString != nullptr)
    {
        std::ostringstream text;
        // The classic locale keeps the decimal point whatever the global locale is, and 20 digits
        // are more than the 17 a double needs to be read back exactly.
        text.imbue(std::locale::classic());
        text.precision(20);
        if (plane)
        {
            for (Eigen::Index i = 0; i < projections.rows(); ++i)
            {
                if (static_cast<std::size_t>(i) < m_names.size())
                    text << m_names[static_cast<std::size_t>(i)];
                // Each row becomes one line such as "name;0.5;-0.25".
                text << ';' << coordinate(i, 0) << ';' << coordinate(i, 1) << '\n';
            }
        }
        SetCaptured(m_resultsString, text.str().c_str());
    }
    if (m_resultsCollection != nullptr)
    {
        const int count = plane ? static_cast<int>(projections.rows()) : 0;
        m_resultsCollection->SetCount(count);
        for (int i = 0; i < count; ++i)
        {
            // The collection may hold fewer items than asked (its maximum).
            DataModel::ICollectionItem* item = m_resultsCollection->GetItem(i);
            if (item == nullptr)
                continue;
            const auto index = static_cast<std::size_t>(i);
            SetCaptured(GetItemObject<DataModel::ICaptureString>(item, "name"),
                        index < m_names.size() ? m_names[index].c_str() : "");
            SetCaptured(GetItemObject<DataModel::ICaptureParam>(item, "x"), coordinate(i, 0));
            SetCaptured(GetItemObject<DataModel::ICaptureParam>(item, "y"), coordinate(i, 1));
        }
    }
}

void CPCAnalyzeAction::PublishFiles()
{
    if (m_currentFileString != nullptr)
    {
        m_currentFileString->BeginCapture();
        // The paths are set one after another inside a single capture, so the string ends up with
        // the last one. The list is filled only while this string is connected.
        for (const std::string& path : m_fullPaths)
            m_currentFileString->SetValue(path.c_str());
        m_currentFileString->EndCapture();
    }
    // Each item added at most one path, so equal counts mean that no file was left out and the
    // collection can stay as it is. If 2 of 5 files were rejected, it is cut to 3 items and the
    // remaining paths are written again from the first slot.
    if (m_filesCollection != nullptr && m_filesCollection->GetCount() != static_cast<int>(m_paths.size()))
    {
        m_filesCollection->SetCount(static_cast<int>(m_paths.size()));
        for (std::size_t i = 0; i < m_paths.size(); ++i)
        {
            DataModel::ICollectionItem* item = m_filesCollection->GetItem(static_cast<int>(i));
            SetCaptured(GetItemObject<DataModel::ICaptureString>(item, "path"), m_paths[i].c_str());
        }
    }
}

std::string CPCAnalyzeAction::ResolveAgainstRoots(const std::string& path) const
{
    if (CoreUtilities::IsAbsolutePath(path.c_str()))
        return path;
    // The order of the roots matters, as the first one that contains the path wins. A path found
    // under none is returned unchanged and is then opened as it stands.
    for (const std::string& root : m_roots)
    {
        const std::string candidate = NormalizedPath(JoinPath(root, path).c_str());
        if (Platform::OS::PathExists(candidate.c_str()))
            return candidate;
    }
    return path;
}

void CPCAnalyzeAction::AnalyzeFile(const std::string* root, const std::string& path)
{
    // Patterns are matched against the path as listed or relative to its root, not against the
    // full path. An empty pattern list accepts every file.
    if (!m_wildcards.empty() && !MatchesAnyPattern(path.c_str(), m_wildcards))
        return;
    if (m_paramPaths.empty())
        return;
    const std::string fullPath = root != nullptr ? JoinPath(*root, path) : ResolveAgainstRoots(path);

    tinyxml2::XMLDocument document;
    // A file that is missing or is not well-formed XML is passed over without a message, since a
    // folder walk can meet files of other kinds.
    if (document.LoadFile(fullPath.c_str()) != tinyxml2::XML_SUCCESS)
        return;

    const std::vector<std::string> entries = SplitList(m_paramPaths.c_str(), true);
    std::vector<double> values;
    values.reserve(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k)
    {
        if (entries[k].empty())
            continue;
        // Entries and parameters are paired by position: entry k belongs to parameter k.
        const DataModel::IConstCaptureParam* param = k < m_params.size() ? m_params[k] : nullptr;
        const char* text = FindValueText(document, entries[k]);
        double value = 0.0;
        // Text that is present but not numeric counts as 0; the default is used only when the
        // element or attribute is missing.
        if (text != nullptr)
            value = ParseClassic(text);
        else if (param != nullptr)
            value = param->GetInfo().GetDefault();
        // Values are analysed as positions, so parameters with different ranges enter the matrix
        // on the mapper's common scale.
        if (param != nullptr)
            value = param->GetInfo().GetPositionMapper().ValueToPosition(value);
        values.push_back(value);
    }
    // An empty entry was skipped above and makes the row too short, which rejects the file. So
    // does a mismatch of the two lists, such as 3 parameters with 2 paths.
    if (values.size() != entries.size() || static_cast<std::int64_t>(values.size()) != m_data.GetVariablesCount())
        return;
    if (!m_data.AddObservation(values))
        return;
    // Recorded only after the row was accepted, which keeps the lists in step with the matrix.
    m_names.push_back(FileNameWithoutExtension(path));
    m_paths.push_back(path);
    if (m_currentFileString != nullptr)
        m_fullPaths.push_back(fullPath);
}

void CPCAnalyzeAction::ScanFolder(const std::string& root, const std::string& relativeFolder, CFolderWalkGuard& guard)
{
    const std::string folder = JoinPath(root, relativeFolder);
    // The folder is registered before its entries are read, so a link inside it that leads back
    // here ends the recursion.
    if (!guard.Enter(folder))
        return;
    System::CDirectoryWalker walker(folder.c_str());
    for (walker.First(); !walker.IsDone(); walker.Next())
    {
        const std::string name = walker.GetValue();
        // Following ".." would climb out of the root, and the guard would not stop it because the
        // parent has not been entered.
        if (name == "." || name == "..")
            continue;
        const std::string relative = JoinPath(relativeFolder, name);
        switch (ClassifyWalkEntry(JoinPath(folder, name), walker.IsFolder(), walker.IsSymbolicLink()))
        {
        case EWalkEntry::kFolder: ScanFolder(root, relative, guard); break;
        // The file keeps its path relative to the root: b.xml in folder a is passed on as a/b.xml,
        // and AnalyzeFile joins the root again to open it.
        case EWalkEntry::kFile: AnalyzeFile(&root, NormalizedPath(relative.c_str())); break;
        case EWalkEntry::kSkip: break;
        }
    }
}

} // namespace Orvex::AppEngine::ModelActions
