#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/CPCADataPropertyValue.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"

#include <string>
#include <vector>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::DataModel
{
class ICollection;
}

namespace Orvex::AppEngine::ModelActions
{

class CFolderWalkGuard;

// "PCAnalyze": reads the values of a list of parameters from XML documents
// (the paths in a files collection, or every file under the root folders),
// analyses them into principal components kept in a custom property, and
// publishes each document's place on the plane of the first two components.
// Runs synchronously on the model's thread; numbers are read and written in
// the classic locale.
class CPCAnalyzeAction : public CBaseCustomAction
{
public:
    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log);

    explicit CPCAnalyzeAction(const Containers::IConstNamedAttributes& attributes);
    ~CPCAnalyzeAction() override;

    void Execute() override;
    // True when the property was found.
    bool Connect(IAppModelConnect& model) override;
    // Forgets the resolved objects but keeps the parameter list.
    void Disconnect() override;

    const CPCADataPropertyValue& GetData() const { return m_data; }

private:
    void AnalyzeFile(const std::string* root, const std::string& path);
    void ScanFolder(const std::string& root, const std::string& relativeFolder, CFolderWalkGuard& guard);
    std::string ResolveAgainstRoots(const std::string& path) const;
    void PublishResults();
    void PublishFiles();

    std::string m_propertyId;
    std::string m_paramIds;
    std::string m_paramPaths;
    std::string m_filesCollectionId;
    std::string m_wildcardsText;
    std::string m_wildcardsStringId;
    std::string m_resultsStringId;
    std::string m_resultsCollectionId;
    std::string m_accuracyParamId;
    std::string m_currentFileStringId;
    std::vector<std::string> m_roots;
    std::vector<std::string> m_wildcards;

    DataModel::ICaptureCustomProperty* m_property = nullptr;
    DataModel::ICaptureString* m_resultsString = nullptr;
    DataModel::IConstCaptureString* m_wildcardsString = nullptr;
    DataModel::ICaptureParam* m_accuracyParam = nullptr;
    DataModel::ICaptureString* m_currentFileString = nullptr;
    DataModel::ICollection* m_filesCollection = nullptr;
    DataModel::ICollection* m_resultsCollection = nullptr;
    std::vector<DataModel::IConstCaptureParam*> m_params;

    CPCADataPropertyValue m_data;
    std::vector<std::string> m_names;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_fullPaths;
};

} // namespace Orvex::AppEngine::ModelActions
