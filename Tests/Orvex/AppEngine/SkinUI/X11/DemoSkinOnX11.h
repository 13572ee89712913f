/*
 * Puts the demo skin in a real X11 window for a test and compares the pixels the server shows with
 * reference PNGs. SetUp checks the back end and the input, creates the scene, waits until its
 * window is viewable and then starts a heartbeat timer, so a test body begins with a shown window.
 * Captures and PNGs are both brought to 0xRRGGBB words, which lets a test compare them pixel by
 * pixel.
 */
#pragma once

// The demo skin shown on the X11 back end under Xvfb, for the demo's X11
// cases: what the server shows is compared with the headless pictures.
#include "../DemoSkinScene.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/TestSync.h"
#include "Support/X11RootCapture.h"
#include "Support/X11PictureTest.h"
#include "Support/X11TestDisplay.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace SkinUITest
{

// An image surface's pixels as 0xRRGGBB words.
inline Platform::Windowing::CapturedImage PixelsOf(cairo_surface_t* surface)
{
    Platform::Windowing::CapturedImage image;
    // Finishes pending cairo drawing before the pixel memory is read directly.
    cairo_surface_flush(surface);
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Rows are stepped by the stride in bytes, since cairo may pad them. Pixels must be 32 bits
    // wide; the mask drops the top byte, which is alpha or unused.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFFu);
    return image;
}

// A PNG file as a capture; empty when unreadable.
inline Platform::Windowing::CapturedImage ReadPicture(const std::string& file)
{
    Platform::Windowing::CapturedImage image;
    cairo_surface_t* picture = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS)
        image = PixelsOf(picture);
    // On failure cairo still returns an error surface, not null, so this call is right on both
    // paths.
    cairo_surface_destroy(picture);
    return image;
}

class CDemoSkinOnX11Fixture : public ::testing::Test
{
protected:
    static constexpr Platform::Windowing::WParam kHeartbeat = 0x5D77;

    void SetUp() override
    {
        // This check is what makes the static_cast in Display() valid.
        ASSERT_NE(dynamic_cast<Platform::Windowing::X11::X11Backend*>(m_system.Backend()), nullptr)
            << "the GUI library did not choose X11 with a display";
        ASSERT_TRUE(m_input.IsOpen());
        ASSERT_TRUE(m_scene.Create()) << ::testing::PrintToString(m_scene.Messages());
        ASSERT_TRUE(m_input.WaitViewable(m_scene.Window()));
        m_system.StartTimer(m_scene.Window(), kHeartbeat, std::chrono::milliseconds(10));
    }
    void TearDown() override
    {
        // The timer stops before the queue is drained, so that no new heartbeats keep the loop
        // below busy.
        m_system.StopTimer(m_scene.Window(), kHeartbeat);
        m_input.PointerTo(1900, 1000);
        Platform::Windowing::Message message;
        while (m_system.Peek(message, Platform::Windowing::PeekMode::Remove))
            m_system.Dispatch(message);
    }

    ::Display* Display()
    {
        return static_cast<Platform::Windowing::X11::X11Backend*>(m_system.Backend())->Connection().Display();
    }
    Platform::Windowing::Point ClientOrigin()
    {
        Platform::Windowing::Point origin{0, 0};
        m_system.ClientToScreen(m_scene.Window(), origin);
        return origin;
    }
    // What the server shows over the window's client area.
    Platform::Windowing::CapturedImage ShownClientArea(int width, int height)
    {
        const Platform::Windowing::Point origin = ClientOrigin();
        // Right and bottom are origin plus size: a 300 by 200 area at (100, 50) ends at (400,
        // 250).
        const Platform::Windowing::Rect area{origin.x, origin.y, origin.x + width, origin.y + height};
        return HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(Display(), area));
    }

    void ExpectShowsReference(bool panelShown)
    {
        HalvaneTests::ExpectWindowShowsPicture(Display(), m_scene.Window(), DemoSkinReference(panelShown));
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    Platform::Windowing::WindowSystem& m_system = Platform::Windowing::WindowSystem::Instance();
    CDemoSkinScene m_scene;
};

} // namespace SkinUITest
