/*
 * Checks clipboard exchange between two X11 connections in one process, the second standing in for
 * another program. One side writes a format and the other reads it back, and the bytes must match;
 * text and file lists go both ways, and a large block goes one way. Other tests cover the choice
 * of back end and a selection owner that never answers. The fixture needs a reachable display and
 * fails in SetUp without one.
 */
#include "Orvex/Core/IConstBuffer.h"
#include "Orvex/GUI/WindowBackendSelection.h"
#include "Orvex/System/CClipboard.h"
#include "Orvex/System/ClipboardFormats.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Platform/Windowing/X11/Xvfb/RawSelectionOwner.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TestSync.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::GUI
{
namespace
{

using Platform::Windowing::WindowSystem;
using Platform::Windowing::X11::X11Backend;

// Gives the clipboard form of a text: its UTF-16 units in the machine's byte order, with one
// terminating null unit. A single accented letter thus becomes 4 bytes, and a character outside
// the BMP 6, as it takes a surrogate pair.
std::vector<std::uint8_t> Utf16Text(const std::u16string& text)
{
    const std::u16string terminated = text + u'\0';
    std::vector<std::uint8_t> bytes(terminated.size() * 2);
    std::memcpy(bytes.data(), terminated.data(), bytes.size());
    return bytes;
}

// The program's clipboard (the window system's, on the X11 back end) and
// another program's on a connection of its own.
class ClipboardOverX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pointer is borrowed from the window system. The cast gives null for another back
        // end, and the failed assertion then keeps the test body from running.
        m_backend = dynamic_cast<X11Backend*>(WindowSystem::Instance().Backend());
        ASSERT_NE(m_backend, nullptr) << "the GUI library did not choose X11 with a display";
        m_other = X11Backend::Open(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_TRUE(m_other);
        m_otherClipboard = std::make_unique<System::CClipboard>(m_other->Clipboard());
    }

    // Returns an empty vector both when there is no data and when the data has no bytes, so
    // callers cannot tell the two apart.
    static std::vector<std::uint8_t> Read(System::IClipboard& clipboard, const char* format)
    {
        std::unique_ptr<Core::IConstBuffer> buffer(clipboard.GetData(format));
        if (!buffer)
            return {};
        const auto* bytes = static_cast<const std::uint8_t*>(buffer->GetData());
        return std::vector<std::uint8_t>(bytes, bytes + buffer->GetSize());
    }

    static bool Write(System::IClipboard& clipboard, const std::vector<std::uint8_t>& bytes, const char* format)
    {
        // Clears first, and does not set the data if that fails. The size is passed as a 32-bit
        // signed number, which the largest block here, 5,242,880 bytes, fits easily.
        return clipboard.Clear() && clipboard.SetData(bytes.data(), static_cast<std::int32_t>(bytes.size()), format);
    }

    HalvaneTests::CWatchdog m_watchdog;
    X11Backend* m_backend = nullptr;
    std::unique_ptr<X11Backend> m_other;
    // Built on the clipboard of m_other, so it is declared after it and destroyed before it.
    std::unique_ptr<System::CClipboard> m_otherClipboard;
};

TEST_F(ClipboardOverX11Test, TheGuiLibraryChoosesX11WhenTheDisplayOpens)
{
    EXPECT_STREQ(m_backend->Name(), "x11");
    Halvane::Testing::ScopedEnvironment environment;
    environment.Unset("HALVANE_WINDOW_BACKEND");
    EXPECT_STREQ(MakeChosenWindowBackend()->Name(), "x11");
    environment.Set("HALVANE_WINDOW_BACKEND", "headless");
    EXPECT_STREQ(MakeChosenWindowBackend()->Name(), "headless");
}

TEST_F(ClipboardOverX11Test, AccentAndNonBmpTextBothWays)
{
    System::IClipboard& ours = System::CClipboard::GetInstance();
    const std::vector<std::uint8_t> text = Utf16Text(u"\u00E9");
    ASSERT_TRUE(Write(ours, text, System::kClipboardUnicodeTextName));
    EXPECT_TRUE(m_otherClipboard->HasFormat(System::kClipboardUnicodeTextName));
    EXPECT_EQ(Read(*m_otherClipboard, System::kClipboardUnicodeTextName), text);

    const std::vector<std::uint8_t> reply = Utf16Text(u"\U0001D11E");
    ASSERT_TRUE(Write(*m_otherClipboard, reply, System::kClipboardUnicodeTextName));
    EXPECT_EQ(Read(ours, System::kClipboardUnicodeTextName), reply);
}

TEST_F(ClipboardOverX11Test, FileListAsFileUriBothWays)
{
    // The file-list block: its 20-byte header, the path in UTF-16 and the
    // list's end.
    const std::u16string path = u"/data/a b.wav";
    // The 13 characters of the path and two null units make 30 bytes, 50 with the header. The
    // first null ends the path and the second the list; both come from the zero fill.
    std::vector<std::uint8_t> files(20 + (path.size() + 2) * 2, 0);
    const std::uint32_t header[5] = {20, 0, 0, 0, 1};
    std::memcpy(files.data(), header, sizeof(header));
    std::memcpy(files.data() + 20, path.data(), path.size() * 2);

    System::IClipboard& ours = System::CClipboard::GetInstance();
    ASSERT_TRUE(Write(ours, files, System::kClipboardFileListName));
    const std::vector<std::uint8_t> uris = Read(*m_otherClipboard, "text/uri-list");
    // The same list read as URIs: the space is escaped as %20 and the line ends in CR LF.
    EXPECT_EQ(std::string(uris.begin(), uris.end()), "file:///data/a%20b.wav\r\n");
    EXPECT_EQ(Read(*m_otherClipboard, System::kClipboardFileListName), files);

    ASSERT_TRUE(Write(*m_otherClipboard, files, System::kClipboardFileListName));
    EXPECT_EQ(Read(ours, System::kClipboardFileListName), files);
}

TEST_F(ClipboardOverX11Test, FiveMegabytesByIncr)
{
    std::vector<std::uint8_t> large(5 * 1024 * 1024);
    // The first term repeats every 256 bytes and the second grows by one every 2048, so
    // neighbouring blocks differ and a lost or swapped piece shows up. For example, index 1 gives
    // 7, index 2048 gives 1.
    for (std::size_t index = 0; index < large.size(); ++index)
        large[index] = static_cast<std::uint8_t>(index * 7 + (index >> 11));
    ASSERT_TRUE(Write(System::CClipboard::GetInstance(), large, "_TollanAudio_-[test]"));
    EXPECT_TRUE(Read(*m_otherClipboard, "_TollanAudio_-[test]") == large);
}

TEST_F(ClipboardOverX11Test, SilentOwnerTimesOut)
{
    Platform::Windowing::X11::Testing::RawSelectionOwner owner(HalvaneTests::CXvfbEnvironment::Display(), "UTF8_STRING",
                                                               "", true);
    ASSERT_TRUE(owner.Owned());
    // Shortened so that the test does not sit through the default wait. The back end is shared
    // with the other tests, so the default is put back below, and the check in between is an
    // EXPECT so that a failure cannot skip that.
    m_backend->Clipboard().SetTimeout(std::chrono::milliseconds(300));
    EXPECT_TRUE(Read(System::CClipboard::GetInstance(), System::kClipboardUnicodeTextName).empty());
    m_backend->Clipboard().SetTimeout(Platform::Windowing::X11::X11ClipboardStore::kDefaultTimeout);
}

} // namespace
} // namespace Orvex::GUI
