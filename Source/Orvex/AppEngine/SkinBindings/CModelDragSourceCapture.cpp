#include "Orvex/AppEngine/SkinBindings/CModelDragSourceCapture.h"

#include "Orvex/AppEngine/SkinBindings/ModelDropJournal.h"
#include "Orvex/AppEngine/SkinBindings/DragDropConnectSupport.h"

#include <cctype>
#include <string>

namespace Orvex::AppEngine
{

namespace
{

std::string TrimmedLower(const std::string& word)
{
    const std::size_t first = word.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = word.find_last_not_of(" \t\r\n");
    std::string result = word.substr(first, last - first + 1);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

} // namespace

std::int32_t CModelDragSourceCapture::ParseOperations(const char* text)
{
    std::int32_t operations = GUI::kDragDropNone;
    for (const std::string& item : SplitList(text, ';'))
    {
        const std::string word = TrimmedLower(item);
        if (word == "copy")
            operations |= GUI::kDragDropCopy;
        else if (word == "move")
            operations |= GUI::kDragDropMove;
        else if (word == "link")
            operations |= GUI::kDragDropLink;
    }
    return operations;
}

std::int32_t CModelDragSourceCapture::BeginDrag(const GUI::IMouseEvent& event)
{
    ClearDroppedObjects();
    BeginCapture();
    const std::int32_t allowed = CDragDropSourceBase::BeginDrag(event);
    if (allowed == GUI::kDragDropNone)
        EndCapture();
    return allowed;
}

void CModelDragSourceCapture::EndDrag(GUI::DragDropOperation operation)
{
    CDragDropSourceBase::EndDrag(operation);
    ClearDroppedObjects();
    if (IsCaptured())
        EndCapture();
}

} // namespace Orvex::AppEngine
