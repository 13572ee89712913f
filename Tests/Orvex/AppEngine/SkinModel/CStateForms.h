#pragma once

#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Containers/IIterator.h"
#include "Orvex/Runtime/IConstDynamicObjectsDictionary.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerialize.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest::SkinModelSupport
{

// An ISerialize that runs a function: hand-made or damaged saved forms.
class CWriteWith : public Orvex::Serialization::ISerialize
{
public:
    using Write = std::function<bool(Orvex::Serialization::IWriteDataStream&)>;
    explicit CWriteWith(Write write) : m_write(std::move(write)) {}
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override { return m_write(stream); }

private:
    Write m_write;
};

// The forms saved model state travels in: XML text in each mode (full or
// incremental), the memory object and its binary form (always full).
enum class EStateForm
{
    kXmlAttributes,
    kXmlElements,
    kXmlTypedElements,
    kMemory,
    kMemoryBinary,
};

inline const char* FormName(EStateForm form)
{
    switch (form)
    {
    case EStateForm::kXmlAttributes: return "XML attributes";
    case EStateForm::kXmlElements: return "XML elements";
    case EStateForm::kXmlTypedElements: return "XML typed elements";
    case EStateForm::kMemory: return "memory object";
    case EStateForm::kMemoryBinary: return "memory binary";
    }
    return "";
}

inline bool IsXml(EStateForm form)
{
    return form == EStateForm::kXmlAttributes || form == EStateForm::kXmlElements ||
           form == EStateForm::kXmlTypedElements;
}

// A document written by `write`, saved to its outside form (text or bytes) and
// read back as a stream with the context and, for XML, the incremental flag.
// Null when the form cannot hold what was written.
class CSavedState
{
public:
    CSavedState(EStateForm form, bool incremental, const Orvex::Containers::IConstNamedAttributes* context,
                const std::function<void(Orvex::Serialization::IWriteDataStream&)>& write)
    {
        using namespace Orvex::Serialization;
        if (IsXml(form))
        {
            const std::int32_t mode =
                static_cast<std::int32_t>(form) - static_cast<std::int32_t>(EStateForm::kXmlAttributes);
            CXmlDataObject document("Preset", mode);
            write(document);
            char* text = nullptr;
            if (!document.ToText(text))
                return;
            m_text = text;
            delete[] text;
            m_document = std::make_unique<CXmlDataObject>("Preset", mode);
            if (!m_document->Parse(m_text.data(), m_text.size()))
                return;
            m_stream = std::make_unique<CXmlBaseDataObject>(m_document->GetDocument().RootElement(), mode, context,
                                                            incremental);
            return;
        }
        auto memory = std::make_unique<CMemDataObject>(context);
        write(*memory);
        if (form == EStateForm::kMemory)
        {
            m_stream = std::move(memory);
            return;
        }
        std::vector<unsigned char> bytes(memory->GetBinarySize());
        std::size_t size = bytes.size();
        if (!memory->WriteBinary(bytes.data(), size))
            return;
        auto read = std::make_unique<CMemDataObject>(context);
        if (read->ReadBinary(bytes.data(), size))
            m_stream = std::move(read);
    }

    const Orvex::Serialization::IReadDataStream* Stream() const { return m_stream.get(); }

private:
    std::string m_text;
    std::unique_ptr<Orvex::Serialization::CXmlDataObject> m_document;
    std::unique_ptr<Orvex::Serialization::IReadDataStream> m_stream;
};

// A skin model whose persistent objects are the objects of a dictionary
// (collection items aside), under the same ids: it saves and loads their values as its "state". The
// objects must outlive it; it lets go of them when it goes.
class CSkinModelOverObjects
{
public:
    explicit CSkinModelOverObjects(const Orvex::Runtime::IConstDynamicObjectsDictionary& objects,
                                   Orvex::DataModel::Objects::ICustomPropertyInitFactory* initFactory = nullptr)
        : m_skin(nullptr, nullptr, initFactory)
    {
        std::unique_ptr<Orvex::Containers::IIterator<Orvex::Runtime::IDynamicObject>> values(objects.GetIterator());
        std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> names(objects.GetNamesIterator());
        for (values->First(), names->First(); !values->IsDone() && !names->IsDone(); values->Next(), names->Next())
        {
            // The objects of collection items come and go with their count,
            // which the model's own collections would register and remove;
            // the test collections do not, so they stay out.
            if (std::strchr(names->GetValue(), '[') == nullptr)
                m_skin.AddPersistentObject(names->GetValue(), values->GetValue(), false);
        }
    }
    ~CSkinModelOverObjects() { m_skin.Clear(); }
    CSkinModelOverObjects(const CSkinModelOverObjects&) = delete;
    CSkinModelOverObjects& operator=(const CSkinModelOverObjects&) = delete;

    Orvex::AppEngine::CSkinModel& Skin() { return m_skin; }

private:
    Orvex::AppEngine::CSkinModel m_skin;
};

} // namespace OrvexTest::SkinModelSupport
