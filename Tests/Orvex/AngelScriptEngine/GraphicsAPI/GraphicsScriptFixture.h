#pragma once

#include "Orvex/AngelScriptEngine/IASScript.h"
#include "Orvex/AngelScriptEngine/ScriptEngineFixture.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/CurrentDrawSurface.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace OrvexTest
{

// A script engine with "Ov::Graphics", in both conventions, and the canvas's
// sequence around a render script: the surface made current through the
// slot, the script function called, the previous surface put back.
class GraphicsScriptTest : public ScriptEngineTest
{
protected:
    void SetUp() override
    {
        ScriptEngineTest::SetUp();
        ASSERT_TRUE(engine.RequireNamespace("Ov::Graphics"));
    }

    // Builds `code` as the module; false with the messages on failure.
    bool BuildModule(const std::string& code)
    {
        return engine.AddSectionFromMemory("graphics", code.c_str(), &log) && engine.Build(&log);
    }

    // Calls "void <name>()" of the module.
    bool Call(const char* declaration)
    {
        std::unique_ptr<Orvex::AngelScriptEngine::IASScript> call(engine.PrepareCall(declaration, nullptr, &log));
        return call && call->Execute(&log);
    }

    // The canvas's render: `surface` current around the call.
    bool Render(Orvex::Graphics::IDrawSurface* surface, const char* declaration)
    {
        Orvex::Graphics::IDrawSurface* previous = Orvex::Graphics::SetCurrentDrawSurface(surface);
        const bool ran = Call(declaration);
        EXPECT_EQ(Orvex::Graphics::SetCurrentDrawSurface(previous), surface);
        return ran;
    }
};

// A 32-bit test bitmap with a surface over it.
struct CanvasBitmap
{
    CanvasBitmap(int width, int height)
        : bitmap(Orvex::Core::C2DSize(width, height), 32), surface(bitmap.CreateDrawSurface())
    {
    }

    // Premultiplied 0xAARRGGBB.
    std::uint32_t Pixel(int x, int y) const
    {
        std::uint32_t value = 0;
        std::memcpy(&value, bitmap.GetBits() + y * bitmap.GetSize().width * 4 + x * 4, 4);
        return value;
    }

    bool AllPixelsAre(std::uint32_t expected) const
    {
        for (int y = 0; y < bitmap.GetSize().height; ++y)
            for (int x = 0; x < bitmap.GetSize().width; ++x)
                if (Pixel(x, y) != expected)
                    return false;
        return true;
    }

    Orvex::Graphics::CDIBBitmap bitmap;
    std::unique_ptr<Orvex::Graphics::IDrawSurface> surface;
};

} // namespace OrvexTest
