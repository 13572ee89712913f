/*
 * Wraps a widget's drag in one model capture and gives it a picture. BeginDrag empties the drop
 * journal, renders the image and opens the capture before the base class decides whether the drag
 * may start. EndDrag lets the base finish first, then empties the journal and closes the capture.
 */
#include "Orvex/AppEngine/SkinBindings/CModelDragSourceCapture.h"

#include "Orvex/AppEngine/SkinBindings/ModelDropJournal.h"
#include "Orvex/AppEngine/SkinBindings/DragDropConnectSupport.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Orvex/Graphics/CSharedBitmap.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Platform/Raster/Bitmaps.h"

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
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

} // namespace

// For example, " Copy ;MOVE;x" gives 1 | 2 = 3: the words are trimmed and lowered, and x adds
// nothing.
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

CModelDragSourceCapture::CModelDragSourceCapture() = default;

CModelDragSourceCapture::~CModelDragSourceCapture()
{
    // The base class outlives this class's members, so its pointer is cleared before the bitmap is
    // destroyed.
    SetDragImage(nullptr);
}

void CModelDragSourceCapture::MakeDragImage()
{
    // Detached before the old bitmap is freed, so the base never points to a deleted image. Each
    // early return below then leaves the drag without an image.
    SetDragImage(nullptr);
    m_dragImage.reset();
    if (m_dragGraphics == nullptr)
        return;
    const Core::C2DSize size = m_dragGraphics->GetSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    auto image = std::make_unique<Graphics::CSharedBitmap>(Platform::Raster::CreateDIBSection(size.width, size.height, 32));
    if (image->GetNativeHandle() == nullptr)
        return;
    image->Clear();
    // The surface lives only for this statement, so drawing is finished before the image is handed
    // on.
    if (std::unique_ptr<Graphics::IDrawSurface> surface{image->CreateDrawSurface()})
        m_dragGraphics->Draw(*surface);
    m_dragImage = std::move(image);
    SetDragImage(m_dragImage.get());
}

std::int32_t CModelDragSourceCapture::BeginDrag(const GUI::IMouseEvent& event)
{
    ClearDroppedObjects();
    MakeDragImage();
    BeginCapture();
    const std::int32_t allowed = CDragDropSourceBase::BeginDrag(event);
    if (allowed == GUI::kDragDropNone)
        EndCapture();
    return allowed;
}

void CModelDragSourceCapture::EndDrag(GUI::DragDropOperation operation)
{
    // Must come first: the move clean-ups read the journal and belong inside the capture.
    CDragDropSourceBase::EndDrag(operation);
    ClearDroppedObjects();
    if (IsCaptured())
        EndCapture();
}

} // namespace Orvex::AppEngine
