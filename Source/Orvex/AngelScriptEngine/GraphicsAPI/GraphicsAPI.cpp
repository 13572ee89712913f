/*
 * Exposes the drawing framework to scripts as the namespace Ov::Graphics. Free functions with the
 * object as first parameter forward script calls to the C++ interfaces, and RegisterGraphicsAPI
 * binds them to script declarations. Bitmaps, patterns and contexts reach scripts as
 * reference-counted wrappers; the companions of a context (settings, path, source, mask,
 * transform, font, pattern factory) are plain references without a count. A script usually gets a
 * context from a bitmap or as the current one, prepares it through the companions and then paints,
 * strokes or fills. A static initialiser hands the registration to CASEngine under the namespace's
 * name.
 */
#include "Orvex/AngelScriptEngine/GraphicsAPI/GraphicsAPI.h"

#include "Orvex/AngelScriptEngine/ASGenericAdapter.h"
#include "Orvex/AngelScriptEngine/CASEngine.h"
#include "Orvex/AngelScriptEngine/CallingConvention.h"
#include "Orvex/AngelScriptEngine/GraphicsAPI/GraphicsScriptObjects.h"
#include "Orvex/Graphics/CBitmap.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/CairoBridge.h"
#include "Orvex/Graphics/IDrawFont.h"
#include "Orvex/Graphics/IDrawPath.h"
#include "Orvex/Graphics/IDrawPatternFactory.h"
#include "Orvex/Graphics/IDrawPatternSelect.h"
#include "Orvex/Graphics/IDrawSettings.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"
#include "Orvex/Graphics/IGradientDrawPattern.h"
#include "Orvex/Graphics/ImageFiles.h"

#include <cstddef>
#include <string>

namespace Orvex::AngelScriptEngine
{

namespace
{

using Core::CDoublePoint;
using Core::CDoubleRectangle;
using Graphics::IDrawFont;
using Graphics::IDrawPath;
using Graphics::IDrawPatternFactory;
using Graphics::IDrawPatternSelect;
using Graphics::IDrawSettings;
using Graphics::IDrawTransform;

// The script value types are the framework's point and rectangle.
static_assert(sizeof(CDoublePoint) == 16 && offsetof(CDoublePoint, y) == 8, "XYCoordinates is 16 bytes");
// Scripts read both structures by offset, so a layout change must fail here at compile time:
// origin fills bytes 0 to 15 and size bytes 16 to 31.
static_assert(sizeof(CDoubleRectangle) == 32 && offsetof(CDoubleRectangle, size) == 16, "Rectangle is 32 bytes");

// --- Bitmap ---------------------------------------------------------------

void GfxBitmapAddRef(BitmapWrapper* self)
{
    // The engine calls this whenever it stores another handle to the bitmap.
    self->AddRef();
}
void GfxBitmapRelease(BitmapWrapper* self)
{
    // This may drop the last reference, so nothing may touch self after the call.
    self->Release();
}
int GfxBitmapWidth(BitmapWrapper* self)
{
    // Bound as get_width, AngelScript's form of a property getter, as is the height below.
    return self->Bitmap()->GetSize().width;
}
int GfxBitmapHeight(BitmapWrapper* self)
{
    return self->Bitmap()->GetSize().height;
}
DrawSurfaceWrapper* GfxBitmapBuildContext(BitmapWrapper* self)
{
    Graphics::IDrawSurface* surface = self->Bitmap()->CreateDrawSurface();
    // A null surface becomes a null script handle, with no wrapper made around it. Own receives
    // the bitmap's wrapper together with the surface.
    return surface ? DrawSurfaceWrapper::Own(surface, self) : nullptr;
}
BitmapWrapper* GfxLoadImageFile(const std::string& path)
{
    Graphics::NativeBitmap image = Graphics::LoadImageFile(path.c_str(), nullptr);
    // A file that cannot be loaded gives a null handle, which the script has to test. Otherwise
    // the returned handle must carry a reference of its own, because the engine releases it when
    // the script is done with it.
    return image ? new BitmapWrapper(new Graphics::CBitmap(image)) : nullptr;
}
bool GfxSaveImageFile(const BitmapWrapper& bitmap, const std::string& path)
{
    // The path is passed on as it is; its extension does not choose another format.
    return Graphics::SaveBitmapAsPNG(*bitmap.Bitmap(), path.c_str());
}
BitmapWrapper* GfxCreateBitmap(int width, int height, int format)
{
    // The format is the enumerator's number, so k24Bits arrives as 24. The parameter is an int
    // because script enumerations are passed as 32-bit integers.
    return new BitmapWrapper(new Graphics::CDIBBitmap(Core::C2DSize(width, height), format));
}

// --- Companions -----------------------------------------------------------

void GfxSetLineWidth(IDrawSettings* self, double width)
{
    self->SetLineWidth(width);
}
void GfxSetBlendMode(IDrawSettings* self, int mode)
{
    // The number goes through untranslated, so the values in kGfxBlendMode must be those that
    // SetBlendMode expects.
    self->SetBlendMode(mode);
}

void GfxMoveTo(IDrawPath* self, double x, double y)
{
    // The path functions pass coordinates on in the script's order without scaling or rounding.
    self->MoveTo(x, y);
}
void GfxRelMoveTo(IDrawPath* self, double x, double y)
{
    self->RelMoveTo(x, y);
}
void GfxLineTo(IDrawPath* self, double x, double y)
{
    self->LineTo(x, y);
}
void GfxCurveTo(IDrawPath* self, double x1, double y1, double x2, double y2, double x3, double y3)
{
    // Two control points come first and the end point last; the relative form below keeps the same
    // order.
    self->CurveTo(x1, y1, x2, y2, x3, y3);
}
void GfxRelLineTo(IDrawPath* self, double x, double y)
{
    self->RelLineTo(x, y);
}
void GfxRelCurveTo(IDrawPath* self, double x1, double y1, double x2, double y2, double x3, double y3)
{
    self->RelCurveTo(x1, y1, x2, y2, x3, y3);
}
void GfxArc(IDrawPath* self, double xc, double yc, double radius, double angle1, double angle2)
{
    // Angles are passed without conversion, here and in the negative variant.
    self->Arc(xc, yc, radius, angle1, angle2);
}
void GfxArcNegative(IDrawPath* self, double xc, double yc, double radius, double angle1, double angle2)
{
    self->ArcNegative(xc, yc, radius, angle1, angle2);
}
void GfxRectangle(IDrawPath* self, double x, double y, double width, double height)
{
    self->Rectangle(x, y, width, height);
}
void GfxPathText(IDrawPath* self, const std::string& text)
{
    // c_str() carries no length, so a text with an embedded NUL ends there for the callee. The
    // same holds for the other text, family and path arguments.
    self->Text(text.c_str());
}
void GfxNewSubPath(IDrawPath* self)
{
    self->NewSubPath();
}
void GfxClosePath(IDrawPath* self)
{
    self->Close();
}
void GfxClearPath(IDrawPath* self)
{
    self->Clear();
}

void GfxTranslate(IDrawTransform* self, double x, double y)
{
    self->Translate(x, y);
}
void GfxScale(IDrawTransform* self, double sx, double sy)
{
    self->Scale(sx, sy);
}
void GfxRotate(IDrawTransform* self, double degrees)
{
    // No conversion happens here; the parameter's name gives the unit, while the script
    // declaration just calls it x.
    self->Rotate(degrees);
}

void GfxPatternAddRef(DrawPatternWrapper* self)
{
    // The pattern functions up to SetFilter serve both script types, DrawPattern and
    // GradientDrawPattern, since both are a DrawPatternWrapper in C++.
    self->AddRef();
}
void GfxPatternRelease(DrawPatternWrapper* self)
{
    self->Release();
}
void GfxSelectAsSource(DrawPatternWrapper* self)
{
    self->Pattern().SelectAsSource();
}
void GfxSelectAsMask(DrawPatternWrapper* self)
{
    self->Pattern().SelectAsMask();
}
void GfxSetExtend(DrawPatternWrapper* self, int extend)
{
    self->Pattern().SetExtend(extend);
}
void GfxSetFilter(DrawPatternWrapper* self, int filter)
{
    self->Pattern().SetFilter(filter);
}
void GfxAddColorStopRGB(DrawPatternWrapper* self, double offset, double r, double g, double b)
{
    // Gradient() is used without a null test. That relies on the colour stop methods being
    // registered for GradientDrawPattern alone, whose objects come from GfxWrapGradient. Do not
    // bind them to DrawPattern: a wrapper made by GfxWrapPattern was given no gradient.
    self->Gradient()->AddColorStopRGB(offset, r, g, b);
}
void GfxAddColorStopRGBA(DrawPatternWrapper* self, double offset, double r, double g, double b, double a)
{
    self->Gradient()->AddColorStopRGBA(offset, r, g, b, a);
}

void GfxSetRGB(IDrawPatternSelect* self, double r, double g, double b)
{
    self->SetRGB(r, g, b);
}
void GfxSetRGBA(IDrawPatternSelect* self, double r, double g, double b, double a)
{
    self->SetRGBA(r, g, b, a);
}
void GfxSetBitmap(IDrawPatternSelect* self, const BitmapWrapper& bitmap, double x, double y, int extend, int filter)
{
    // The offsets, extend and filter have defaults in the script declaration, so this function
    // receives all of them on each call.
    self->SetBitmap(*bitmap.Bitmap(), x, y, extend, filter);
}

// Takes the factory's result and keeps null as null, so a script sees a null handle instead of a
// wrapper around nothing.
DrawPatternWrapper* GfxWrapPattern(Graphics::IDrawPattern* pattern)
{
    return pattern ? new DrawPatternWrapper(pattern) : nullptr;
}
// Separate from GfxWrapPattern so that the wrapper's constructor receives the pointer as a
// gradient, which the colour stop functions need.
DrawPatternWrapper* GfxWrapGradient(Graphics::IGradientDrawPattern* gradient)
{
    return gradient ? new DrawPatternWrapper(gradient) : nullptr;
}
DrawPatternWrapper* GfxNewRGB(IDrawPatternFactory* self, double r, double g, double b)
{
    return GfxWrapPattern(self->NewRGB(r, g, b));
}
DrawPatternWrapper* GfxNewRGBA(IDrawPatternFactory* self, double r, double g, double b, double a)
{
    return GfxWrapPattern(self->NewRGBA(r, g, b, a));
}
DrawPatternWrapper* GfxNewLinearGradient(IDrawPatternFactory* self, double x0, double y0, double x1, double y1)
{
    return GfxWrapGradient(self->NewLinearGradient(x0, y0, x1, y1));
}
DrawPatternWrapper* GfxNewRadialGradient(IDrawPatternFactory* self, double cx0, double cy0, double radius1, double cx1,
                                         double cy1, double radius2)
{
    // Each circle is given as centre x, centre y and radius, the first circle before the second.
    return GfxWrapGradient(self->NewRadialGradient(cx0, cy0, radius1, cx1, cy1, radius2));
}

void GfxSelectFontFace(IDrawFont* self, const std::string& family, int slant, int weight)
{
    self->SelectFontFace(family.c_str(), slant, weight);
}
void GfxSetFontSize(IDrawFont* self, double size)
{
    self->SetFontSize(size);
}
CDoublePoint GfxGetTextSize(IDrawFont* self, const std::string& text, int mode)
{
    // Returned by value: 16 bytes of doubles. The flags given to RegisterObjectType for
    // XYCoordinates must describe this type correctly, or a native call would fetch the result
    // from the wrong place.
    return self->GetTextSize(text.c_str(), mode);
}
CDoubleRectangle GfxGetTextExtents(IDrawFont* self, const std::string& text, int mode)
{
    return self->GetTextExtents(text.c_str(), mode);
}

// --- Context --------------------------------------------------------------

void GfxContextAddRef(DrawSurfaceWrapper* self)
{
    // Contexts are counted like bitmaps and patterns, so a script may keep a handle to one.
    self->AddRef();
}
void GfxContextRelease(DrawSurfaceWrapper* self)
{
    self->Release();
}
IDrawSettings& GfxGetSettings(DrawSurfaceWrapper* self)
{
    // This and the next six getters return a reference into the framework, not a new object. Their
    // script types carry no count, so a script handle to a companion does not keep anything alive.
    return self->Surface().GetSettings();
}
IDrawPath& GfxGetPath(DrawSurfaceWrapper* self)
{
    return self->Surface().GetPath();
}
IDrawPatternSelect& GfxGetSource(DrawSurfaceWrapper* self)
{
    return self->Surface().GetSource();
}
IDrawPatternSelect& GfxGetMask(DrawSurfaceWrapper* self)
{
    return self->Surface().GetMask();
}
IDrawTransform& GfxGetTransform(DrawSurfaceWrapper* self)
{
    return self->Surface().GetTransform();
}
IDrawFont& GfxGetFont(DrawSurfaceWrapper* self)
{
    return self->Surface().GetFont();
}
IDrawPatternFactory& GfxGetPatterns(DrawSurfaceWrapper* self)
{
    return self->Surface().GetPatterns();
}
void GfxPaint(DrawSurfaceWrapper* self)
{
    // The drawing calls take no pattern or path as argument; the script sets these beforehand
    // through the companions of the same context.
    self->Surface().Paint();
}
void GfxPaintWithAlpha(DrawSurfaceWrapper* self, double alpha)
{
    self->Surface().PaintWithAlpha(alpha);
}
void GfxPaintWithMask(DrawSurfaceWrapper* self)
{
    self->Surface().PaintWithMask();
}
void GfxStrokePath(DrawSurfaceWrapper* self)
{
    self->Surface().StrokePath();
}
void GfxFillPath(DrawSurfaceWrapper* self)
{
    self->Surface().FillPath();
}
void GfxClipWithPath(DrawSurfaceWrapper* self)
{
    self->Surface().ClipWithPath();
}
void GfxSaveState(DrawSurfaceWrapper* self)
{
    // Nothing here counts saves and restores, so keeping them paired is up to the script.
    self->Surface().SaveState();
}
void GfxRestoreState(DrawSurfaceWrapper* self)
{
    self->Surface().RestoreState();
}
void GfxWriteText(DrawSurfaceWrapper* self, const std::string& text)
{
    self->Surface().WriteText(text.c_str());
}
DrawSurfaceWrapper* GfxGetCurrentContext()
{
    // Goes through BorrowCurrent, whereas GfxBitmapBuildContext passes a newly created surface to
    // Own.
    return DrawSurfaceWrapper::BorrowCurrent();
}

// One script enumerator with its explicit number; the name points to a string literal, so nothing
// has to be freed.
struct GfxEnumValue
{
    const char* name;
    int value;
};

// A view of one enumeration: it points to a static table and does not own it, and count is the
// table's length.
struct GfxEnumeration
{
    const char* name;
    const GfxEnumValue* values;
    int count;
};

// The numbers in these tables pass unchanged into the framework calls, so renaming an enumerator
// affects scripts alone, while renumbering it changes what is drawn.
const GfxEnumValue kGfxExtend[] = {
    {"kExtendNone", 0}, {"kExtendRepeat", 1}, {"kExtendReflect", 2}, {"kExtendPad", 3}};
const GfxEnumValue kGfxFilter[] = {{"kFilterFast", 0},    {"kFilterGood", 1},     {"kFilterBest", 2},
                                   {"kFilterNearest", 3}, {"kFilterBilinear", 4}, {"kFilterGaussian", 5}};
const GfxEnumValue kGfxSlant[] = {{"kFontSlantNormal", 0}, {"kFontSlantItalic", 1}};
const GfxEnumValue kGfxWeight[] = {{"kFontWeightNormal", 0}, {"kFontWeightBold", 1}};
const GfxEnumValue kGfxTextMode[] = {{"kTextBoundaries", 0}, {"kTextAsTypographicLine", 1}};
// Here the number equals the bit count in the name, and CreateBitmap passes it on as the format.
const GfxEnumValue kGfxPixelFormat[] = {{"k8Bits", 8}, {"k24Bits", 24}, {"k32Bits", 32}};
// The values have gaps, so each must be written out; consecutive numbering would select other
// modes.
const GfxEnumValue kGfxBlendMode[] = {
    {"kDrawOpOver", 2}, {"kDrawOpXor", 11}, {"kDrawOpAdd", 12}, {"kDrawOpMultiply", 14}, {"kDrawOpDifference", 23}};

// Takes the length from the array type, so count follows when a table grows: kGfxFilter gives 6,
// kGfxExtend gives 4.
template <std::size_t N>
constexpr GfxEnumeration GfxEnum(const char* name, const GfxEnumValue (&values)[N])
{
    return {name, values, static_cast<int>(N)};
}

// A new enumeration needs an entry here as well as its table, otherwise declarations that name it
// are rejected by the engine.
const GfxEnumeration kGfxEnumerations[] = {
    GfxEnum("PatternExtend", kGfxExtend),   GfxEnum("PatternFilter", kGfxFilter),
    GfxEnum("FontSlant", kGfxSlant),        GfxEnum("FontWeight", kGfxWeight),
    GfxEnum("TextExtentMode", kGfxTextMode), GfxEnum("EPixelFormat", kGfxPixelFormat),
    GfxEnum("BlendMode", kGfxBlendMode),
};

// Adapts the signature that CASEngine expects to RegisterGraphicsAPI, which wants the bare script
// engine.
void RegisterGraphicsNamespace(CASEngine& engine)
{
    RegisterGraphicsAPI(engine.GetScriptEngine());
}

// Runs during static initialisation: the comma operator discards the call's result and stores
// true. SetNamespaceRegistrar therefore has to work before main, when statics of other translation
// units may not be initialised yet. The name must match the namespace set in RegisterGraphicsAPI.
const bool g_graphicsNamespaceRegistered =
    (CASEngine::SetNamespaceRegistrar("Ov::Graphics", RegisterGraphicsNamespace), true);

} // namespace

// Both macros expect a variable named engine at the place of use. HALVANE_AS_METHOD supplies the
// last three arguments of RegisterMethod: native pointer, convention and generic adapter.
#define HALVANE_GFX_METHOD(type, declaration, function)                                                                \
    RegisterMethod(engine, type, declaration, HALVANE_AS_METHOD(function))
// The declaration is fixed because AddRef and Release, the behaviours bound here, share the form
// void f().
#define HALVANE_GFX_BEHAVIOUR(type, behaviour, function)                                                              \
    RegisterBehaviour(engine, type, behaviour, "void f()", HALVANE_AS_METHOD(function))

// Registers everything in dependency order, as a declaration can name just those types the engine
// already knows. Enumerations come first, then the two value types, the bitmap, the companions and
// patterns, and the context last. The caller must have registered the string type before.
void RegisterGraphicsAPI(AngelScript::asIScriptEngine* engine)
{
    using namespace AngelScript;
    (void)g_graphicsNamespaceRegistered;
    // A copy of the current namespace, put back at the end so that later registrations land where
    // the caller expects.
    const std::string previousNamespace = engine->GetDefaultNamespace();
    engine->SetDefaultNamespace("Ov::Graphics");

    // Enumerations go first because the method declarations below use them as parameter types.
    for (const GfxEnumeration& enumeration : kGfxEnumerations)
    {
        engine->RegisterEnum(enumeration.name);
        for (int index = 0; index < enumeration.count; ++index)
            engine->RegisterEnumValue(enumeration.name, enumeration.values[index].name,
                                      enumeration.values[index].value);
    }

    // Plain data: the engine copies the bytes and needs no constructor. The all-floats flag
    // matters for native calls, since some 64-bit conventions return a class of two doubles in
    // floating-point registers.
    engine->RegisterObjectType("XYCoordinates", sizeof(CDoublePoint),
                               asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS | asOBJ_APP_CLASS_ALLFLOATS);
    engine->RegisterObjectProperty("XYCoordinates", "double x", asOFFSET(CDoublePoint, x));
    engine->RegisterObjectProperty("XYCoordinates", "double y", asOFFSET(CDoublePoint, y));
    // At 32 bytes this is returned through memory on the common 64-bit conventions, so it goes
    // without the all-floats flag.
    engine->RegisterObjectType("Rectangle", sizeof(CDoubleRectangle), asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS);
    engine->RegisterObjectProperty("Rectangle", "XYCoordinates origin", asOFFSET(CDoubleRectangle, origin));
    // The size is exposed as coordinates too: size.x reads the double at byte 16 and size.y the
    // one at byte 24, so the C++ member must consist of two doubles in that order.
    engine->RegisterObjectProperty("Rectangle", "XYCoordinates size", asOFFSET(CDoubleRectangle, size));

    // Size 0 because the engine does not allocate reference types. No factory is registered, so a
    // script obtains a bitmap from LoadImageFile or CreateBitmap and cannot declare one directly.
    engine->RegisterObjectType("Bitmap", 0, asOBJ_REF);
    HALVANE_GFX_BEHAVIOUR("Bitmap", asBEHAVE_ADDREF, GfxBitmapAddRef);
    HALVANE_GFX_BEHAVIOUR("Bitmap", asBEHAVE_RELEASE, GfxBitmapRelease);
    HALVANE_GFX_METHOD("Bitmap", "int get_width()const", GfxBitmapWidth);
    HALVANE_GFX_METHOD("Bitmap", "int get_height()const", GfxBitmapHeight);
    RegisterFunction(engine, "Bitmap@ LoadImageFile(const string& filePath)", HALVANE_AS_FUNCTION(GfxLoadImageFile));
    RegisterFunction(engine, "bool SaveImageFile(const Bitmap& bmp,const string& filePath)",
                     HALVANE_AS_FUNCTION(GfxSaveImageFile));
    // The default spells out the full namespace, so it resolves wherever the calling script is
    // compiled.
    RegisterFunction(engine, "Bitmap@  CreateBitmap(int width,int height,EPixelFormat format=Ov::Graphics::k32Bits)",
                     HALVANE_AS_FUNCTION(GfxCreateBitmap));

    // asOBJ_NOCOUNT makes the engine manage no references, so this type needs no AddRef or Release
    // behaviour. The other companions are registered the same way.
    engine->RegisterObjectType("DrawSettings", 0, asOBJ_REF | asOBJ_NOCOUNT);
    HALVANE_GFX_METHOD("DrawSettings", "void set_lineWidth(double x)", GfxSetLineWidth);
    HALVANE_GFX_METHOD("DrawSettings", "void set_blendMode(BlendMode x)", GfxSetBlendMode);

    engine->RegisterObjectType("DrawPath", 0, asOBJ_REF | asOBJ_NOCOUNT);
    HALVANE_GFX_METHOD("DrawPath", "void MoveTo(double x,double y)", GfxMoveTo);
    HALVANE_GFX_METHOD("DrawPath", "void RelMoveTo(double dx,double dy)", GfxRelMoveTo);
    HALVANE_GFX_METHOD("DrawPath", "void LineTo(double x,double y)", GfxLineTo);
    HALVANE_GFX_METHOD("DrawPath", "void CurveTo(double x1,double y1,double x2, double y2,double x3, double y3)",
                       GfxCurveTo);
    HALVANE_GFX_METHOD("DrawPath", "void RelLineTo(double x,double y)", GfxRelLineTo);
    HALVANE_GFX_METHOD("DrawPath", "void RelCurveTo(double x1,double y1,double x2, double y2,double x3, double y3)",
                       GfxRelCurveTo);
    HALVANE_GFX_METHOD("DrawPath", "void Arc(double xc,double yc,double radius, double angle1,double angle2)", GfxArc);
    HALVANE_GFX_METHOD("DrawPath", "void ArcNegative(double xc,double yc,double radius, double angle1,double angle2)",
                       GfxArcNegative);
    HALVANE_GFX_METHOD("DrawPath", "void Rectangle(double x1,double y1,double w, double h)", GfxRectangle);
    HALVANE_GFX_METHOD("DrawPath", "void Text(const string&)", GfxPathText);
    HALVANE_GFX_METHOD("DrawPath", "void NewSubPath()", GfxNewSubPath);
    HALVANE_GFX_METHOD("DrawPath", "void Close()", GfxClosePath);
    HALVANE_GFX_METHOD("DrawPath", "void Clear()", GfxClearPath);

    engine->RegisterObjectType("DrawTransform", 0, asOBJ_REF | asOBJ_NOCOUNT);
    HALVANE_GFX_METHOD("DrawTransform", "void Translate(double x,double y)", GfxTranslate);
    HALVANE_GFX_METHOD("DrawTransform", "void Scale(double sx,double sy)", GfxScale);
    HALVANE_GFX_METHOD("DrawTransform", "void Rotate(double x)", GfxRotate);

    // Two separate script types over one C++ class. No cast between them is registered, so the
    // shared methods have to be bound to each; this loop keeps the two sets equal.
    for (const char* patternType : {"DrawPattern", "GradientDrawPattern"})
    {
        engine->RegisterObjectType(patternType, 0, asOBJ_REF);
        HALVANE_GFX_BEHAVIOUR(patternType, asBEHAVE_ADDREF, GfxPatternAddRef);
        HALVANE_GFX_BEHAVIOUR(patternType, asBEHAVE_RELEASE, GfxPatternRelease);
        HALVANE_GFX_METHOD(patternType, "void SelectAsSource()", GfxSelectAsSource);
        HALVANE_GFX_METHOD(patternType, "void SelectAsMask()", GfxSelectAsMask);
        HALVANE_GFX_METHOD(patternType, "void SetExtend(PatternExtend ext)", GfxSetExtend);
        HALVANE_GFX_METHOD(patternType, "void SetFilter(PatternFilter filter)", GfxSetFilter);
    }
    // Bound outside the loop on purpose: a plain DrawPattern has no gradient to add a stop to.
    HALVANE_GFX_METHOD("GradientDrawPattern", "void AddColorStopRGB(double offset,double r,double g,double b)",
                       GfxAddColorStopRGB);
    HALVANE_GFX_METHOD("GradientDrawPattern",
                       "void AddColorStopRGBA(double offset,double r,double g,double b,double a)", GfxAddColorStopRGBA);

    engine->RegisterObjectType("DrawPatternSelect", 0, asOBJ_REF | asOBJ_NOCOUNT);
    HALVANE_GFX_METHOD("DrawPatternSelect", "void SetRGB(double r,double g,double b)", GfxSetRGB);
    HALVANE_GFX_METHOD("DrawPatternSelect", "void SetRGBA(double r,double g,double b,double a)", GfxSetRGBA);
    // Needs Bitmap, PatternExtend and PatternFilter, all registered above. With the defaults a
    // bitmap is placed at 0, 0 without extension and with filter value 4.
    HALVANE_GFX_METHOD("DrawPatternSelect",
                       "void SetBitmap(const Bitmap& bmp,double x=0, double y=0,PatternExtend "
                       "ext=Ov::Graphics::kExtendNone,PatternFilter filter=Ov::Graphics::kFilterBilinear)",
                       GfxSetBitmap);

    // Follows the pattern types because its methods return handles to them.
    engine->RegisterObjectType("DrawPatternFactory", 0, asOBJ_REF | asOBJ_NOCOUNT);
    HALVANE_GFX_METHOD("DrawPatternFactory", "DrawPattern@ NewRGB(double r,double g,double b)", GfxNewRGB);
    HALVANE_GFX_METHOD("DrawPatternFactory", "DrawPattern@ NewRGBA(double r,double g,double b,double a)", GfxNewRGBA);
    HALVANE_GFX_METHOD("DrawPatternFactory",
                       "GradientDrawPattern@ NewLinearGradient(double x0,double y0,double x1,double y1)",
                       GfxNewLinearGradient);
    HALVANE_GFX_METHOD("DrawPatternFactory",
                       "GradientDrawPattern@ NewRadialGradient(double cx0,double cy0,double radius1,double "
                       "cx1,double cy1,double radius2)",
                       GfxNewRadialGradient);

    engine->RegisterObjectType("DrawFont", 0, asOBJ_REF | asOBJ_NOCOUNT);
    // The defaults, normal slant and normal weight, are both 0, so a script may give just the
    // family.
    HALVANE_GFX_METHOD("DrawFont",
                       "void SelectFontFace(const string& family, FontSlant slant=Ov::Graphics::kFontSlantNormal, "
                       "FontWeight weight=Ov::Graphics::kFontWeightNormal)",
                       GfxSelectFontFace);
    HALVANE_GFX_METHOD("DrawFont", "void SetFontSize(double size)", GfxSetFontSize);
    HALVANE_GFX_METHOD("DrawFont",
                       "XYCoordinates GetTextSize(const string& text,TextExtentMode "
                       "mode=Ov::Graphics::kTextAsTypographicLine)",
                       GfxGetTextSize);
    HALVANE_GFX_METHOD("DrawFont",
                       "Rectangle GetTextExtents(const string& text,TextExtentMode "
                       "mode=Ov::Graphics::kTextAsTypographicLine)",
                       GfxGetTextExtents);

    // Counted, unlike its companions, and registered after them because its getters name their
    // types.
    engine->RegisterObjectType("Context", 0, asOBJ_REF);
    HALVANE_GFX_BEHAVIOUR("Context", asBEHAVE_ADDREF, GfxContextAddRef);
    HALVANE_GFX_BEHAVIOUR("Context", asBEHAVE_RELEASE, GfxContextRelease);
    // The getters return references, so a script can chain calls such as context.path.MoveTo(0,
    // 0).
    HALVANE_GFX_METHOD("Context", "DrawSettings& get_settings()", GfxGetSettings);
    HALVANE_GFX_METHOD("Context", "DrawPath& get_path()", GfxGetPath);
    HALVANE_GFX_METHOD("Context", "DrawPatternSelect& get_source()", GfxGetSource);
    HALVANE_GFX_METHOD("Context", "DrawPatternSelect& get_mask()", GfxGetMask);
    HALVANE_GFX_METHOD("Context", "DrawTransform& get_transform()", GfxGetTransform);
    HALVANE_GFX_METHOD("Context", "DrawFont& get_font()", GfxGetFont);
    HALVANE_GFX_METHOD("Context", "DrawPatternFactory& get_patterns()", GfxGetPatterns);
    HALVANE_GFX_METHOD("Context", "void Paint()", GfxPaint);
    HALVANE_GFX_METHOD("Context", "void PaintWithAlpha(double alpha)", GfxPaintWithAlpha);
    HALVANE_GFX_METHOD("Context", "void PaintWithMask()", GfxPaintWithMask);
    HALVANE_GFX_METHOD("Context", "void StrokePath()", GfxStrokePath);
    HALVANE_GFX_METHOD("Context", "void FillPath()", GfxFillPath);
    HALVANE_GFX_METHOD("Context", "void ClipWithPath()", GfxClipWithPath);
    HALVANE_GFX_METHOD("Context", "void SaveState()", GfxSaveState);
    HALVANE_GFX_METHOD("Context", "void RestoreState()", GfxRestoreState);
    HALVANE_GFX_METHOD("Context", "void WriteText(const string&)", GfxWriteText);

    // A method of Bitmap, bound this late because its return type Context did not exist when
    // Bitmap was registered.
    HALVANE_GFX_METHOD("Bitmap", "Context@ BuildContext()", GfxBitmapBuildContext);
    RegisterFunction(engine, "Context@ GetCurrentContext()", HALVANE_AS_FUNCTION(GfxGetCurrentContext));

    engine->SetDefaultNamespace(previousNamespace.c_str());
}

#undef HALVANE_GFX_METHOD
#undef HALVANE_GFX_BEHAVIOUR

} // namespace Orvex::AngelScriptEngine
