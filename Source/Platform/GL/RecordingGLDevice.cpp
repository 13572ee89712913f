/*
 * Mimics a GL driver by writing calls into a record and answering from the settings held there.
 * The device and its contexts share the record through a shared pointer, so their calls land in
 * one list in the order made, and a context still works after the device has gone.
 */
#include "Platform/GL/RecordingGLDevice.h"

#include "Platform/GL/IGLContext.h"

#include <algorithm>

namespace Platform::GL
{

namespace
{

class RecordingGLContext final : public IGLContext
{
public:
    RecordingGLContext(std::shared_ptr<RecordingGLDevice::Record> record, int number, const GLPixelFormat& format,
                       int width, int height)
        : m_record(std::move(record)), m_number(number), m_format(format), m_width(width), m_height(height)
    {
    }

    ~RecordingGLContext() override
    {
        // Destroying a context that is not current leaves the current one in place.
        if (m_record->currentContext == m_number)
            m_record->currentContext = 0;
        --m_record->liveContexts;
        Note("DestroyContext");
    }

    bool MakeCurrent() override
    {
        Note("MakeCurrent");
        // The call is noted before it fails, and a refusal leaves nothing current, even if this
        // context was current before.
        if (m_record->failMakeCurrent)
        {
            m_record->currentContext = 0;
            return false;
        }
        m_record->currentContext = m_number;
        return true;
    }

    void ReleaseCurrent() override
    {
        Note("ReleaseCurrent");
        m_record->currentContext = 0;
    }

    bool SwapBuffers() override
    {
        // Noted even when the context is not current and the swap returns false.
        Note("Swap");
        return m_record->currentContext == m_number;
    }

    const GLPixelFormat& GetFormat() const override { return m_format; }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }

private:
    void Note(const char* call) { m_record->calls.push_back(std::string(call) + " " + std::to_string(m_number)); }

    std::shared_ptr<RecordingGLDevice::Record> m_record;
    int m_number;
    GLPixelFormat m_format;
    int m_width;
    int m_height;
};

} // namespace

RecordingGLDevice::RecordingGLDevice() : m_record(std::make_shared<Record>()) {}

RecordingGLDevice::~RecordingGLDevice() = default;

bool RecordingGLDevice::ChooseFormat(const GLPixelFormat& request, GLPixelFormat& chosen)
{
    m_record->calls.push_back("ChooseFormat");
    chosen = request;
    // Echoes the request without multisampling; id 0 marks a plain format, while a multisample
    // format carries its sample count as id.
    chosen.samples = 0;
    chosen.id = 0;
    return true;
}

bool RecordingGLDevice::ChooseMultisampleFormat(const GLPixelFormat& request, GLPixelFormat& chosen)
{
    m_record->calls.push_back("ChooseMultisampleFormat " + std::to_string(request.samples));
    const std::vector<int>& counts = m_record->sampleCounts;
    // The count must match exactly: with {2, 4} offered, 4 gives id 4, but 3 is refused and
    // `chosen` stays as it was.
    if (request.samples < 1 || std::find(counts.begin(), counts.end(), request.samples) == counts.end())
        return false;
    chosen = request;
    chosen.id = request.samples;
    return true;
}

std::unique_ptr<IGLContext> RecordingGLDevice::CreateOffscreenContext(const GLPixelFormat& format, int width,
                                                                      int height)
{
    Record& record = *m_record;
    record.calls.push_back("CreateContext " + std::to_string(width) + "x" + std::to_string(height));
    // A negative limit means no limit. With 2, creations pass while contextsMade is 0 or 1 and
    // fail from then on; destroying a context does not lower that count.
    const bool refused = record.creationsAllowed >= 0 && record.contextsMade >= record.creationsAllowed;
    if (refused || width < 1 || height < 1)
        return nullptr;
    ++record.liveContexts;
    // Incremented before use, so numbers start at 1 and 0 stays free to mean no current context.
    return std::make_unique<RecordingGLContext>(m_record, ++record.contextsMade, format, width, height);
}

std::string RecordingGLDevice::GetExtensions()
{
    return m_record->currentContext != 0 ? m_record->extensions : std::string();
}

} // namespace Platform::GL
