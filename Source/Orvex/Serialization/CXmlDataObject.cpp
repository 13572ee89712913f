#include "Orvex/Serialization/CXmlDataObject.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstring>

namespace Orvex::Serialization
{

namespace
{

// tinyxml2 turns every carriage return into a line feed when it parses and
// writes it raw when it prints, so a text holding one would come back
// changed. Printing it as a character reference keeps it. The printer never
// puts a carriage return in markup of its own, and parsed comments and CDATA
// have none left, so only text and attribute values are affected.
class CXmlPrinter : public tinyxml2::XMLPrinter
{
public:
    CXmlPrinter(std::FILE* file, bool compact) : tinyxml2::XMLPrinter(file, compact) {}

protected:
    void Write(const char* data, std::size_t size) override
    {
        std::size_t start = 0;
        for (std::size_t i = 0; i < size; ++i)
        {
            if (data[i] != '\r')
                continue;
            tinyxml2::XMLPrinter::Write(data + start, i - start);
            tinyxml2::XMLPrinter::Write(kCarriageReturn, sizeof(kCarriageReturn) - 1);
            start = i + 1;
        }
        tinyxml2::XMLPrinter::Write(data + start, size - start);
    }

    void Putc(char c) override
    {
        if (c == '\r')
            tinyxml2::XMLPrinter::Write(kCarriageReturn, sizeof(kCarriageReturn) - 1);
        else
            tinyxml2::XMLPrinter::Putc(c);
    }

private:
    static constexpr char kCarriageReturn[] = "&#xD;";
};

} // namespace

CXmlDataObject::CXmlDataObject(const char* rootName, std::int32_t mode)
    : CXmlDocHolder(), CXmlBaseDataObject(nullptr, mode, nullptr, false)
{
    m_document.InsertEndChild(m_document.NewDeclaration());
    if (IsXmlName(rootName))
        SetElement(m_document.InsertEndChild(m_document.NewElement(rootName))->ToElement());
}

CXmlDataObject::CXmlDataObject(const CXmlDataObject& other)
    : CXmlDocHolder(), CXmlBaseDataObject(nullptr, other.GetMode(), other.GetAttributes(), other.IsIncremental())
{
    m_document.InsertEndChild(m_document.NewDeclaration());
    SetElement(m_document.InsertEndChild(m_document.NewElement("Root"))->ToElement());
    char* text = nullptr;
    other.ToText(text);
    Parse(text, static_cast<std::size_t>(-1));
    delete[] text;
}

CXmlDataObject::~CXmlDataObject() = default;

void CXmlDataObject::TakeFirstElement(bool loaded)
{
    tinyxml2::XMLElement* element = loaded ? m_document.FirstChildElement() : nullptr;
    if (element == nullptr)
        m_document.DeleteChildren();
    SetElement(element);
}

bool CXmlDataObject::LoadFile(const char* path)
{
    if (path == nullptr)
    {
        m_document.Clear();
        TakeFirstElement(false);
        return false;
    }
    TakeFirstElement(m_document.LoadFile(path) == tinyxml2::XML_SUCCESS);
    return GetElement() != nullptr;
}

bool CXmlDataObject::Parse(const char* text, std::size_t length)
{
    if (text == nullptr)
    {
        m_document.Clear();
        TakeFirstElement(false);
        return false;
    }
    TakeFirstElement(m_document.Parse(text, length) == tinyxml2::XML_SUCCESS);
    return GetElement() != nullptr;
}

bool CXmlDataObject::SaveFile(const char* path) const
{
    if (path == nullptr)
        return false;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    {
        CXmlPrinter printer(file, false);
        m_document.Print(&printer);
    }
    const bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}

bool CXmlDataObject::ToText(char*& text) const
{
    CXmlPrinter printer(nullptr, true);
    m_document.Print(&printer);
    // CStrSize counts the terminating NUL.
    const std::size_t size = static_cast<std::size_t>(printer.CStrSize());
    char* copy = new char[size > 0 ? size : 1];
    if (size > 0)
        std::memcpy(copy, printer.CStr(), size);
    else
        copy[0] = '\0';
    text = copy;
    return true;
}

} // namespace Orvex::Serialization
