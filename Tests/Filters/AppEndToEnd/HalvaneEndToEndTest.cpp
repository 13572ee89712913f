// The program as a user meets it: Halvane started from the build folder on an
// Xvfb display of the test's own, with a JACK dummy server (or none), driven
// through real X input and heard through a JACK client of the test's own.
#include "Support/FontconfigLeakHooks.h"
#include "Support/JackDummyServer.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <csignal>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (!done())
    {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Texts as the program draws them, found in what the server shows by their
// ink: where a picture differs from its ground (its most common colour) by
// more than half a text's contrast. The text is drawn as the program draws
// it (its GUI face through cairo, design metrics, smoothed, in its colours
// over that ground) at each size the program's texts use, and looked for
// at every place where its first ink could lie. Glyphs placed a pixel
// aside are the same glyphs: the two drawings round the letters' places
// their own ways.
struct CInk
{
    int width = 0;
    int height = 0;
    std::uint32_t ground = 0;
    std::vector<std::uint8_t> on;
    bool At(int x, int y) const { return on[static_cast<std::size_t>(y * width + x)] != 0; }
};

// The program's GUI face as its raster layer takes it: the file fontconfig
// matches for DejaVu Sans, drawn through cairo's FreeType back end without
// fontconfig's rendering settings. Kept for the process.
cairo_font_face_t* ProgramFace()
{
    static cairo_font_face_t* const face = [] {
        FcPattern* wanted = FcPatternCreate();
        FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
        FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
        FcDefaultSubstitute(wanted);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, wanted, &result);
        FcPatternDestroy(wanted);
        cairo_font_face_t* made = nullptr;
        FcChar8* file = nullptr;
        if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
        {
            int index = 0;
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPattern* chosen = FcPatternCreate();
            FcPatternAddString(chosen, FC_FILE, file);
            FcPatternAddInteger(chosen, FC_INDEX, index);
            made = cairo_ft_font_face_create_for_pattern(chosen);
            FcPatternDestroy(chosen);
        }
        if (match != nullptr)
            FcPatternDestroy(match);
        return made;
    }();
    return face;
}

// Half the contrast of the program's texts (dark on light, light on dark),
// per channel.
constexpr int kInkContrast = 100;
constexpr std::uint32_t kLightText = 0xE6E6E6;

bool IsInk(std::uint32_t pixel, std::uint32_t ground)
{
    int difference = 0;
    for (const int shift : {0, 8, 16})
        difference += static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((ground >> shift) & 0xFF);
    return std::abs(difference) > 3 * kInkContrast;
}

void SetColour(cairo_t* context, std::uint32_t rgb)
{
    cairo_set_source_rgb(context, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void SetProgramFont(cairo_t* context, double size)
{
    cairo_set_font_face(context, ProgramFace());
    cairo_set_font_size(context, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_SUBPIXEL);
    cairo_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

CInk RenderedInk(const std::string& text, double size, std::uint32_t ground)
{
    CInk ink;
    ink.ground = ground;
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* measure = cairo_create(scratch);
    SetProgramFont(measure, size);
    cairo_text_extents_t extents{};
    cairo_text_extents(measure, text.c_str(), &extents);
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);
    ink.width = static_cast<int>(std::ceil(extents.width)) + 2;
    ink.height = static_cast<int>(std::ceil(extents.height)) + 2;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, ink.width, ink.height);
    cairo_t* context = cairo_create(surface);
    SetColour(context, ground);
    cairo_paint(context);
    const int groundSum = static_cast<int>(((ground >> 16) & 0xFF) + ((ground >> 8) & 0xFF) + (ground & 0xFF));
    SetColour(context, groundSum < 3 * 128 ? kLightText : 0x000000);
    SetProgramFont(context, size);
    cairo_move_to(context, 1 - extents.x_bearing, 1 - extents.y_bearing);
    cairo_show_text(context, text.c_str());
    cairo_destroy(context);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
        {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + y * stride + 4 * x, sizeof pixel);
            ink.on.push_back(IsInk(pixel & 0xFFFFFF, ground) ? 1 : 0);
        }
    cairo_surface_destroy(surface);
    return ink;
}

CInk PictureInk(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    CInk ink;
    ink.width = width;
    ink.height = height;
    std::vector<std::uint32_t> sorted(pixels);
    std::sort(sorted.begin(), sorted.end());
    std::size_t most = 0;
    for (std::size_t k = 0; k < sorted.size();)
    {
        std::size_t end = k;
        while (end < sorted.size() && sorted[end] == sorted[k])
            ++end;
        if (end - k > most)
        {
            most = end - k;
            ink.ground = sorted[k];
        }
        k = end;
    }
    for (const std::uint32_t pixel : pixels)
        ink.on.push_back(IsInk(pixel, ink.ground) ? 1 : 0);
    return ink;
}

// Whether one ink has a pixel at the place or beside it, in its row.
bool InkNear(const CInk& ink, int x, int y, int left, int right)
{
    for (int nx = std::max(left, x - 1); nx <= std::min(right, x + 1); ++nx)
        if (ink.At(nx, y))
            return true;
    return false;
}

bool InkHolds(const CInk& picture, const CInk& text)
{
    int firstX = -1;
    int firstY = -1;
    int inked = 0;
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x)
            if (text.At(x, y))
            {
                ++inked;
                if (firstY < 0)
                {
                    firstX = x;
                    firstY = y;
                }
            }
    if (inked == 0)
        return false;
    const int allowed = inked / 10;
    for (int y = 0; y + text.height <= picture.height; ++y)
        for (int x = 0; x + text.width <= picture.width; ++x)
        {
            if (!InkNear(picture, x + firstX, y + firstY, x, x + text.width - 1))
                continue;
            int wrong = 0;
            for (int ty = 0; ty < text.height && wrong <= allowed; ++ty)
                for (int tx = 0; tx < text.width && wrong <= allowed; ++tx)
                {
                    const bool mine = text.At(tx, ty);
                    if (mine == picture.At(x + tx, y + ty))
                        continue;
                    const bool near = mine ? InkNear(picture, x + tx, y + ty, x, x + text.width - 1)
                                           : InkNear(text, tx, ty, 0, text.width - 1);
                    wrong += near ? 0 : 1;
                }
            if (wrong <= allowed)
                return true;
        }
    return false;
}

bool PictureShowsText(const std::vector<std::uint32_t>& pixels, int width, int height, const std::string& text)
{
    if (pixels.empty() || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    const CInk picture = PictureInk(pixels, width, height);
    for (const double size : {10.0, 11.0, 12.0})
        if (InkHolds(picture, RenderedInk(text, size, picture.ground)))
            return true;
    return false;
}

// A rectangle of the screen.
struct ScreenRect
{
    ::Window xid = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The test's own X connection: windows found by title, their places, their
// pictures read back from the root window.
class CScreen
{
public:
    CScreen() : m_display(XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display()))
    {
        // The program's windows come and go while we look: a window gone
        // between two requests is an error to pass over.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    }
    ~CScreen()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    CScreen(const CScreen&) = delete;
    CScreen& operator=(const CScreen&) = delete;

    ::Display* Display() const { return m_display; }

    // Whether the keyboard focus lies in that window or below it: a key the
    // server sends before the program gave the focus goes elsewhere.
    bool HasFocusIn(::Window top)
    {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        const ::Window root = DefaultRootWindow(m_display);
        while (focus != 0 && focus != PointerRoot && focus != root)
        {
            if (focus == top)
                return true;
            ::Window rootReturn = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_display, focus, &rootReturn, &parent, &children, &count))
                return false;
            if (children != nullptr)
                XFree(children);
            focus = parent;
        }
        return false;
    }

    // The viewable top-level window of that title.
    std::optional<ScreenRect> FindTopLevel(const std::string& title)
    {
        for (const ScreenRect& window : Children(DefaultRootWindow(m_display)))
            if (Title(window.xid) == title)
                return window;
        return std::nullopt;
    }
    std::optional<ScreenRect> WaitTopLevel(const std::string& title, std::chrono::milliseconds limit)
    {
        std::optional<ScreenRect> found;
        WaitFor([&] { return (found = FindTopLevel(title)).has_value(); }, limit);
        return found;
    }

    // The viewable children of a window, bottom first, in root coordinates.
    std::vector<ScreenRect> Children(::Window parent)
    {
        XSync(m_display, False);
        std::vector<ScreenRect> found;
        ::Window root = 0;
        ::Window up = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, parent, &root, &up, &children, &count))
            return found;
        for (unsigned k = 0; k < count; ++k)
        {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(m_display, children[k], &attributes) || attributes.map_state != IsViewable)
                continue;
            ScreenRect rect{children[k], 0, 0, attributes.width, attributes.height};
            ::Window ignored = 0;
            XTranslateCoordinates(m_display, children[k], root, 0, 0, &rect.x, &rect.y, &ignored);
            found.push_back(rect);
        }
        XFree(children);
        return found;
    }

    // Every viewable window below one, depth first.
    std::vector<ScreenRect> Descendants(::Window parent)
    {
        std::vector<ScreenRect> found;
        for (const ScreenRect& child : Children(parent))
        {
            found.push_back(child);
            const std::vector<ScreenRect> below = Descendants(child.xid);
            found.insert(found.end(), below.begin(), below.end());
        }
        return found;
    }

    std::string Title(::Window window)
    {
        char* name = nullptr;
        std::string title;
        if (XFetchName(m_display, window, &name) && name != nullptr)
            title = name;
        if (name != nullptr)
            XFree(name);
        return title;
    }

    // What the server shows over the rectangle, 0xRRGGBB words.
    std::vector<std::uint32_t> Picture(const ScreenRect& area)
    {
        XSync(m_display, False);
        std::vector<std::uint32_t> pixels;
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), area.x, area.y,
                                  static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes,
                                  ZPixmap);
        if (image == nullptr)
            return pixels;
        for (int row = 0; row < area.height; ++row)
            for (int column = 0; column < area.width; ++column)
                pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF));
        XDestroyImage(image);
        return pixels;
    }

    // The window manager's close: WM_DELETE_WINDOW.
    void AskToClose(::Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XSync(m_display, False);
    }

private:
    ::Display* m_display = nullptr;
};

// The test's JACK client: a 1 kHz sine at -12 dBFS out of its two outputs
// and the level of what comes back into its two inputs.
class CJackLoop
{
public:
    static constexpr double kAmplitude = 0.25118864315095801; // -12 dBFS

    ~CJackLoop()
    {
        if (m_client != nullptr)
        {
            jack_deactivate(m_client);
            jack_client_close(m_client);
        }
    }

    bool Open()
    {
        m_client = jack_client_open("halvane_e2e", JackNoStartServer, nullptr);
        if (m_client == nullptr)
            return false;
        m_rate = jack_get_sample_rate(m_client);
        for (int c = 0; c < 2; ++c)
        {
            m_out[c] = jack_port_register(m_client, ("out_" + std::to_string(c + 1)).c_str(),
                                          JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
            m_in[c] = jack_port_register(m_client, ("in_" + std::to_string(c + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                         JackPortIsInput, 0);
        }
        jack_set_process_callback(m_client, &CJackLoop::Process, this);
        return jack_activate(m_client) == 0;
    }

    // Our outputs to the program's inputs and its outputs to our inputs.
    bool ConnectTo(const std::string& program)
    {
        const char** inputs = jack_get_ports(m_client, ("^" + program + ":").c_str(), nullptr, JackPortIsInput);
        const char** outputs = jack_get_ports(m_client, ("^" + program + ":").c_str(), nullptr, JackPortIsOutput);
        bool connected = inputs != nullptr && outputs != nullptr && inputs[0] != nullptr && outputs[0] != nullptr;
        for (int c = 0; connected && c < 2; ++c)
        {
            const char* in = inputs[inputs[1] != nullptr ? c : 0];
            const char* out = outputs[outputs[1] != nullptr ? c : 0];
            // Connected already is as good.
            const auto link = [&](const char* from, const char* to) {
                const int result = jack_connect(m_client, from, to);
                return result == 0 || result == EEXIST;
            };
            connected = link(jack_port_name(m_out[c]), in) && link(out, jack_port_name(m_in[c]));
        }
        jack_free(inputs);
        jack_free(outputs);
        return connected;
    }

    // The peak level (dBFS) of the inputs over the next `span`, after
    // `settle` for the latest change to come through.
    double LevelDb(std::chrono::milliseconds settle, std::chrono::milliseconds span)
    {
        std::this_thread::sleep_for(settle);
        m_peakBits.store(0);
        std::this_thread::sleep_for(span);
        const double peak = static_cast<double>(FromBits(m_peakBits.load()));
        return peak > 0.0 ? 20.0 * std::log10(peak) : -200.0;
    }

private:
    static std::uint32_t ToBits(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    static float FromBits(std::uint32_t bits)
    {
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    static int Process(jack_nframes_t frames, void* self)
    {
        auto& loop = *static_cast<CJackLoop*>(self);
        float peak = FromBits(loop.m_peakBits.load(std::memory_order_relaxed));
        for (int c = 0; c < 2; ++c)
        {
            auto* out = static_cast<float*>(jack_port_get_buffer(loop.m_out[c], frames));
            const auto* in = static_cast<const float*>(jack_port_get_buffer(loop.m_in[c], frames));
            for (jack_nframes_t k = 0; k < frames; ++k)
            {
                const double phase = 2.0 * M_PI * 1000.0 * static_cast<double>(loop.m_frame + k) / loop.m_rate;
                out[k] = static_cast<float>(kAmplitude * std::sin(phase));
                peak = std::max(peak, std::abs(in[k]));
            }
        }
        loop.m_frame += frames;
        loop.m_peakBits.store(ToBits(peak), std::memory_order_relaxed);
        return 0;
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_out[2] = {};
    jack_port_t* m_in[2] = {};
    double m_rate = 44100.0;
    std::uint64_t m_frame = 0;
    std::atomic<std::uint32_t> m_peakBits{0};
};

// The value of an attribute of the settings' element, "" without it.
std::string AttributeOf(const std::string& xml, const std::string& name)
{
    const std::string key = " " + name + "=\"";
    const std::size_t at = xml.find(key);
    if (at == std::string::npos)
        return std::string();
    const std::size_t from = at + key.size();
    const std::size_t to = xml.find('"', from);
    return to == std::string::npos ? std::string() : xml.substr(from, to - from);
}

// Halvane from the build folder, in a home of the test's own, stopped by pid.
class CProgram
{
public:
    explicit CProgram(const Halvane::Testing::ScopedTempFolder& home)
    {
        m_environment.Set("HOME", home / "home");
        m_environment.Set("XDG_CONFIG_HOME", home / "config");
        m_environment.Set("TMPDIR", home.Text());
        m_environment.Unset("HALVANE_WINDOW_BACKEND");
        std::filesystem::create_directories(home / "home");
        // Under the sanitizers: what the system libraries keep to the end
        // (fontconfig's caches, PortMidi's device name, AngelScript's
        // thread data) is theirs; any other leak still fails the exit.
        home.WriteFile("leaks.supp", "leak:libfontconfig.so\nleak:libportmidi.so\nleak:asCThreadManager::GetLocalData\n");
        m_environment.Set("LSAN_OPTIONS", "suppressions=" + (home / "leaks.supp"));
        const std::string errors = home / "program-errors.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const char* argv[] = {HALVANE_PROGRAM, nullptr};
        if (posix_spawn(&m_pid, HALVANE_PROGRAM, &actions, nullptr, const_cast<char* const*>(argv), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CProgram()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    bool Running()
    {
        return m_pid > 0 && waitpid(m_pid, &m_status, WNOHANG) == 0;
    }
    // The exit code once it ended within the limit; nothing otherwise.
    std::optional<int> WaitExit(std::chrono::milliseconds limit)
    {
        if (m_pid <= 0)
            return std::nullopt;
        std::optional<int> code;
        WaitFor(
            [&] {
                if (waitpid(m_pid, &m_status, WNOHANG) != m_pid)
                    return false;
                m_pid = -1;
                code = WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status);
                return true;
            },
            limit);
        return code;
    }

private:
    Halvane::Testing::ScopedEnvironment m_environment;
    pid_t m_pid = -1;
    int m_status = 0;
};

constexpr auto kWindowWait = std::chrono::seconds(20);
constexpr const char* kBoxTitle = "Configure Audio Interface?";
constexpr const char* kPreferencesTitle = "Audio/MIDI Preferences";
// The device PortAudio's JACK host lists for the server.
constexpr const char* kJackDevice = "system";

class HalvaneEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_screen.Display(), nullptr);
        ASSERT_TRUE(m_input.IsOpen());
    }

    // Answers the first-run box with the key; its window goes.
    void AnswerTheBox(KeySym key)
    {
        const std::optional<ScreenRect> box = m_screen.WaitTopLevel(kBoxTitle, kWindowWait);
        ASSERT_TRUE(box.has_value()) << "no \"" << kBoxTitle << "\" box; the program said: "
                                     << Halvane::Testing::ReadWholeFile(m_folder / "program-errors.txt");
        // The box is modal over the main window, which shows, painted,
        // under it: the script's name shows above the box.
        const std::optional<ScreenRect> main = m_screen.WaitTopLevel("Halvane", kWindowWait);
        ASSERT_TRUE(main.has_value()) << "no \"Halvane\" window under the box";
        EXPECT_TRUE(ShowsText(*main, "default.cxx", kWindowWait)) << "the window under the box is not painted";
        ASSERT_TRUE(WaitFor([&] { return m_screen.HasFocusIn(box->xid); }, kWindowWait)) << "the box has no focus";
        m_input.Key(key);
        EXPECT_TRUE(WaitFor([&] { return !m_screen.FindTopLevel(kBoxTitle); }, kWindowWait));
    }

    // The preferences' "Ok" (the bottom right button) closes them.
    void ClosePreferences()
    {
        // A click the server delivers before the window took its controls'
        // places is lost on a loaded machine: the button is found again and
        // clicked again while the window is still there.
        bool closed = false;
        for (int attempt = 0; attempt < 3 && !closed; ++attempt)
        {
            const std::optional<ScreenRect> preferences = m_screen.FindTopLevel(kPreferencesTitle);
            ASSERT_TRUE(preferences.has_value());
            WaitFor([&] { return m_screen.HasFocusIn(preferences->xid); }, std::chrono::seconds(2));
            std::optional<ScreenRect> ok;
            for (const ScreenRect& child : m_screen.Descendants(preferences->xid))
                if (child.y + child.height > preferences->y + preferences->height - 40 &&
                    (!ok || child.x > ok->x))
                    ok = child;
            ASSERT_TRUE(ok.has_value());
            m_input.Click(ok->x + ok->width / 2, ok->y + ok->height / 2);
            closed = WaitFor([&] { return !m_screen.FindTopLevel(kPreferencesTitle); }, std::chrono::seconds(4));
        }
        EXPECT_TRUE(closed) << "\"Ok\" did not close the preferences";
    }

    void CtrlKey(KeySym key)
    {
        ::Display* display = m_screen.Display();
        const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
        const KeyCode code = XKeysymToKeycode(display, key);
        XTestFakeKeyEvent(display, control, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XTestFakeKeyEvent(display, control, False, CurrentTime);
        XSync(display, False);
    }

    // The skin's windows inside the main window: its buttons (22 high) and
    // edit boxes (20 high), top first.
    std::vector<ScreenRect> SkinControls(const ScreenRect& main, int height)
    {
        std::vector<ScreenRect> found;
        for (const ScreenRect& child : m_screen.Descendants(main.xid))
            if (child.height == height && child.width > 20)
                found.push_back(child);
        std::sort(found.begin(), found.end(), [](const ScreenRect& a, const ScreenRect& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        return found;
    }

    // The popup that opened last: the top-most viewable top-level window
    // without a title.
    std::optional<ScreenRect> TopPopup()
    {
        std::optional<ScreenRect> popup;
        for (const ScreenRect& window : m_screen.Children(DefaultRootWindow(m_screen.Display())))
            if (m_screen.Title(window.xid).empty() && window.width > 40 && window.height > 40)
                popup = window;
        return popup;
    }

    // Whether the window shows the text, once it does within the limit.
    bool ShowsText(const ScreenRect& window, const std::string& text, std::chrono::milliseconds limit)
    {
        return WaitFor(
            [&] {
                const std::optional<ScreenRect> now = m_screen.FindTopLevel(m_screen.Title(window.xid));
                const ScreenRect& area = now ? *now : window;
                return PictureShowsText(m_screen.Picture(area), area.width, area.height, text);
            },
            limit);
    }

    // The menu bar shows over the strip above the skin, its ground there.
    void ExpectMenuBar(const ScreenRect& main)
    {
        const ScreenRect strip{main.xid, main.x, main.y, main.width, 24};
        EXPECT_TRUE(WaitFor(
            [&] { return PictureShowsText(m_screen.Picture(strip), strip.width, strip.height, "Edit"); },
            kWindowWait))
            << "the menu bar shows no \"Edit\"";
    }

    void RunOnJack(bool chooseGain);
    void RunAgainOnTheSetup(CJackLoop& loop);
    void ChooseGainAndType(const ScreenRect& main, CJackLoop& loop, double passed);

    Halvane::Testing::ScopedTempFolder m_folder;
    CScreen m_screen;
    HalvaneTests::CXTestInput m_input;
};

// Menu rows as the menus lay them out: 22 pixels each, the first 12 below
// the menu's top.
int MenuRowY(const ScreenRect& menu, int row)
{
    return menu.y + 13 + 22 * row;
}

// Steps 1 to 4 of a user's first run on JACK; the script step is taken
// only where asked for (see below).
void HalvaneEndToEndTest::RunOnJack(bool chooseGain)
{
    HalvaneTests::CJackDummyServer server;
    ASSERT_TRUE(server.Start("halvane_e2e", 44100));
    CJackLoop loop;
    ASSERT_TRUE(loop.Open());
    CProgram program(m_folder);
    ASSERT_TRUE(program.Started());

    // 1. The box, Return, the window: the preferences over the running engine.
    AnswerTheBox(XK_Return);
    const std::optional<ScreenRect> main = m_screen.WaitTopLevel("Halvane", kWindowWait);
    ASSERT_TRUE(main.has_value()) << "no \"Halvane\" window";
    const std::optional<ScreenRect> preferences = m_screen.WaitTopLevel(kPreferencesTitle, kWindowWait);
    ASSERT_TRUE(preferences.has_value());
    // The engine runs: the program's client is on the server.
    EXPECT_TRUE(WaitFor([&] { return loop.ConnectTo("Halvane"); }, kWindowWait))
        << "no \"Halvane:\" ports on the server";
    EXPECT_TRUE(ShowsText(*preferences, "Audio Engine Is Running", kWindowWait))
        << "the preferences do not show the engine running";
    ClosePreferences();

    // 2. The skin's picture, and the default script passing the sine through.
    const std::vector<std::uint32_t> picture = m_screen.Picture(*main);
    ASSERT_FALSE(picture.empty());
    EXPECT_GT(main->width, 400);
    EXPECT_GT(main->height, 250);
    EXPECT_NE(std::count(picture.begin(), picture.end(), picture.front()), static_cast<std::ptrdiff_t>(picture.size()))
        << "the window shows one colour";
    ExpectMenuBar(*main);
    const double passed = loop.LevelDb(std::chrono::milliseconds(500), std::chrono::milliseconds(500));
    EXPECT_NEAR(passed, -12.0, 0.5);

    if (chooseGain)
        ChooseGainAndType(*main, loop, passed);

    // 4. The window manager's close: exit 0, the setup names JACK.
    m_screen.AskToClose(main->xid);
    const std::optional<int> code = program.WaitExit(std::chrono::seconds(5));
    ASSERT_TRUE(code.has_value()) << "still running 5 s after WM_DELETE_WINDOW";
    EXPECT_EQ(*code, 0) << Halvane::Testing::ReadWholeFile(m_folder / "program-errors.txt");
    const std::string setup = Halvane::Testing::ReadWholeFile(m_folder / "config/Halvane/Halvane/audio-midi-setup.xml");
    EXPECT_NE(AttributeOf(setup, "subSystemName").find("JACK"), std::string::npos) << setup;
    EXPECT_EQ(AttributeOf(setup, "inputDeviceName"), kJackDevice) << setup;
    EXPECT_EQ(AttributeOf(setup, "outputDeviceName"), kJackDevice) << setup;

    if (!chooseGain)
        RunAgainOnTheSetup(loop);
}

// A second run takes the setup the first one saved: no box, the engine on
// JACK at once, the window with its menu bar.
void HalvaneEndToEndTest::RunAgainOnTheSetup(CJackLoop& loop)
{
    CProgram program(m_folder);
    ASSERT_TRUE(program.Started());
    const std::optional<ScreenRect> main = m_screen.WaitTopLevel("Halvane", kWindowWait);
    ASSERT_TRUE(main.has_value()) << "no \"Halvane\" window the second time";
    EXPECT_TRUE(WaitFor([&] { return loop.ConnectTo("Halvane"); }, kWindowWait))
        << "no \"Halvane:\" ports on the server the second time";
    EXPECT_TRUE(ShowsText(*main, "default.cxx", kWindowWait)) << "the window is not painted the second time";
    ExpectMenuBar(*main);
    EXPECT_FALSE(m_screen.FindTopLevel(kBoxTitle).has_value()) << "the box came again";
    m_screen.AskToClose(main->xid);
    const std::optional<int> code = program.WaitExit(std::chrono::seconds(5));
    ASSERT_TRUE(code.has_value()) << "still running 5 s after WM_DELETE_WINDOW";
    EXPECT_EQ(*code, 0) << Halvane::Testing::ReadWholeFile(m_folder / "program-errors.txt");
}

// 3. Factory Scripts > gain from the script menu, "Gain" typed as 0.25: the
// sound drops by 12 dB.
void HalvaneEndToEndTest::ChooseGainAndType(const ScreenRect& main, CJackLoop& loop, double passed)
{
    const std::vector<ScreenRect> buttons = SkinControls(main, 22);
    ASSERT_FALSE(buttons.empty());
    const ScreenRect& scriptButton = buttons.front();
    m_input.Click(scriptButton.x + scriptButton.width / 2, scriptButton.y + scriptButton.height / 2);
    std::optional<ScreenRect> menu;
    ASSERT_TRUE(WaitFor([&] { return (menu = TopPopup()).has_value(); }, kWindowWait)) << "no script menu";
    m_input.Click(menu->x + 40, MenuRowY(*menu, 0));
    std::optional<ScreenRect> factory;
    ASSERT_TRUE(WaitFor([&] { return (factory = TopPopup()).has_value() && factory->xid != menu->xid; }, kWindowWait))
        << "no \"Factory Scripts\" menu";
    // biquad-lowpass-sample, biquad-lowpass, default, gain-sample, gain, ...
    m_input.Click(factory->x + 40, MenuRowY(*factory, 4));
    EXPECT_TRUE(WaitFor([&] { return !TopPopup(); }, kWindowWait));
    EXPECT_TRUE(ShowsText(main, "gain.cxx", kWindowWait)) << "the window does not show \"gain.cxx\"";
    const std::vector<ScreenRect> edits = SkinControls(main, 20);
    ASSERT_FALSE(edits.empty());
    const ScreenRect& gain = edits.front();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    m_input.Click(gain.x + gain.width - 4, gain.y + gain.height / 2);
    for (int k = 0; k < 8; ++k)
        m_input.Key(XK_BackSpace);
    m_input.Type("0.25");
    m_input.Key(XK_Return);
    const double scaled = loop.LevelDb(std::chrono::milliseconds(1000), std::chrono::milliseconds(500));
    EXPECT_NEAR(scaled - passed, -12.0, 0.5);
}

TEST_F(HalvaneEndToEndTest, OnJackItPassesTheSoundClosesCleanlyAndOpensAgainOnItsSetup)
{
    RunOnJack(false);
}

TEST_F(HalvaneEndToEndTest, OnJackTheGainTheUserTypesScalesTheSound)
{
    RunOnJack(true);
}

TEST_F(HalvaneEndToEndTest, WithoutAServerItRunsOnAndClosesCleanly)
{
    Halvane::Testing::ScopedEnvironment environment;
    environment.Set("JACK_NO_START_SERVER", "1");
    environment.Set("JACK_DEFAULT_SERVER", "halvane_e2e_none_" + std::to_string(getpid()));
    CProgram program(m_folder);
    ASSERT_TRUE(program.Started());
    AnswerTheBox(XK_Escape);
    const std::optional<ScreenRect> main = m_screen.WaitTopLevel("Halvane", kWindowWait);
    ASSERT_TRUE(main.has_value()) << "no \"Halvane\" window";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(program.Running());

    ASSERT_TRUE(WaitFor([&] { return m_screen.HasFocusIn(main->xid); }, kWindowWait)) << "the window has no focus";
    CtrlKey(XK_p);
    const std::optional<ScreenRect> preferences = m_screen.WaitTopLevel(kPreferencesTitle, kWindowWait);
    ASSERT_TRUE(preferences.has_value()) << "Ctrl+P opened no preferences";
    EXPECT_TRUE(ShowsText(*preferences, "Audio Engine Is NOT Running", kWindowWait))
        << "the preferences do not show the engine stopped";
    ClosePreferences();

    m_screen.AskToClose(main->xid);
    const std::optional<int> code = program.WaitExit(std::chrono::seconds(5));
    ASSERT_TRUE(code.has_value()) << "still running 5 s after WM_DELETE_WINDOW";
    EXPECT_EQ(*code, 0) << Halvane::Testing::ReadWholeFile(m_folder / "program-errors.txt");
}

} // namespace

HALVANE_XVFB_TEST_MAIN()
