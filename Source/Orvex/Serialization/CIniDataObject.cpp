/*
 * Loads an INI file into a document that the object holds itself. LoadFile clears the object's
 * sections, reads the file into memory and hands the bytes to the document's parser.
 */
#include "Orvex/Serialization/CIniDataObject.h"

#include <cstdio>
#include <string>

namespace Orvex::Serialization
{

namespace
{

// Reads in chunks, so that memory grows with what the file really holds.
bool ReadWholeFile(const char* path, std::string& content)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    char chunk[16384];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        content.append(chunk, count);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart and
    // needs the file still open.
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

} // namespace

// The holder is the first base class, so m_held exists before its address is passed on. With an
// empty parent the section path is just the name.
CIniDataObject::CIniDataObject(const char* sectionName) : CIniBaseDataObject("", sectionName, &m_held) {}

CIniDataObject::~CIniDataObject() = default;

bool CIniDataObject::LoadFile(const char* path)
{
    Clear();
    std::string content;
    if (path == nullptr || !ReadWholeFile(path, content))
        return false;
    return m_held.LoadData(content.data(), content.size()) >= 0;
}

} // namespace Orvex::Serialization
