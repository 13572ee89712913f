#pragma once

#include "Orvex/AppEngine/CTemplateRootNode.h"
#include "Orvex/AppEngine/IParsedTemplatesMap.h"
#include "Orvex/AppEngine/TNameTable.h"
#include "Orvex/Core/CCharString.h"

#include <deque>
#include <memory>

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::AppEngine
{

class CTemplateNode;

// Records markup elements into named templates: TEMPLATE definitions, the
// body of a REPEAT and recorded element content. Its own element name
// ("TEMPLATE", "REPEAT", or empty) is counted when nested inside a recording,
// so that only the matching end tag closes the recording. Belongs to the
// parsing thread.
class CTemplateParser
{
public:
    // The recorded templates by name; owns them.
    class CTemplatesMap : public IParsedTemplatesMap
    {
    public:
        IParsedTemplate* FindTemplate(const char* name) override;
        IParsedTemplate* TakeTemplate(const char* name) override;
        // Adds unless the name is taken; false (root destroyed) then.
        bool Add(const char* name, CTemplateRootNode* root);
        void Clear() { m_templates.Clear(); }
        std::size_t GetCount() const { return m_templates.GetCount(); }
        const TNameTable<std::unique_ptr<CTemplateRootNode>>& GetTable() const { return m_templates; }

        // "itemsCount", then "item<i>" objects of "name" and "value" (the
        // root node). Reading stops with false at the first item that fails;
        // a name already present keeps its template.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    private:
        TNameTable<std::unique_ptr<CTemplateRootNode>> m_templates;
    };

    CTemplateParser(const char* elementName, const char* innerContentName, Core::IMessageLog* log);
    virtual ~CTemplateParser();
    CTemplateParser(const CTemplateParser&) = delete;
    CTemplateParser& operator=(const CTemplateParser&) = delete;

    // Starts recording the template named by `id`; logs and fails when the
    // id is missing or taken (true without a log).
    virtual bool StartTemplate(const Containers::IConstNamedAttributes& attributes);
    // Closes the innermost open element of the recording.
    virtual bool EndTemplate();
    virtual void RecordStartElement(const char* name, const Containers::IConstNamedAttributes& attributes);
    virtual void RecordEndElement(const char* name);
    // A new template under name, opened for recording; false when taken.
    virtual bool BeginRecording(const char* name, const Containers::IConstNamedAttributes& attributes);

    // Destroys every template and empties the recording state.
    void Reset();
    // Reset, then a deep copy of each of other's templates.
    void CopyTemplatesFrom(const CTemplateParser& other);

    // Elements open in the recording, the template's root included.
    std::size_t GetRecordingDepth() const { return m_nodeStack.size(); }
    // True for the end tag that closes the recording itself.
    bool IsClosingTag(const char* name) const;

    CTemplatesMap& GetTemplates() { return m_templates; }
    const CTemplatesMap& GetTemplates() const { return m_templates; }

private:
    CTemplatesMap m_templates;
    std::deque<CTemplateNode*> m_nodeStack;
    Core::CCharString m_elementName;
    Core::CCharString m_innerContentName;
    bool m_innerContentUsed = false;
    int m_sameNameNesting = 0;
    Core::IMessageLog* m_log;
};

} // namespace Orvex::AppEngine
