// Object files and clipboard blocks as a skin's object actions read them: the
// file loader and the clipboard receiver get any bytes, into a parameter, a
// string and a group. Whatever they hold, the reads stay inside the input, a
// refused input leaves the object as it was, and the parameter stays in its
// range.
#include "Orvex/AppEngine/GUIActions/CObjectDataProvider.h"
#include "Orvex/AppEngine/GUIActions/CObjectDataReceiver.h"
#include "Orvex/AppEngine/GUIActions/CObjectFileLoader.h"
#include "Orvex/AppEngine/GUIActions/CStagingClipboard.h"
#include "Orvex/AppEngine/GUIActions/ObjectFiles.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/CObjectsGroup.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

namespace Actions = Orvex::AppEngine::GUIActions;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureString;

// One file of the process that every run rewrites.
class CScratchFile
{
public:
    CScratchFile()
    {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") +
                              "/halvane-fuzz-object-XXXXXX";
        const int descriptor = mkstemp(pattern.data());
        if (descriptor >= 0)
        {
            close(descriptor);
            m_path = pattern;
        }
    }
    ~CScratchFile()
    {
        if (!m_path.empty())
            std::remove(m_path.c_str());
    }

    bool Write(const std::uint8_t* data, std::size_t size) const
    {
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        if (file == nullptr)
            return false;
        const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && written;
    }
    const char* Path() const { return m_path.c_str(); }

private:
    std::string m_path;
};

// The three objects, registered as a skin model registers them.
struct SObjects
{
    SObjects() : builder(nullptr, nullptr, nullptr)
    {
        param.GetEditableInfo().SetMin(-5.0);
        param.GetEditableInfo().SetMax(5.0);
        member.GetEditableInfo().SetMin(0.0);
        member.GetEditableInfo().SetMax(1.0);
        paramObject.reset(builder.CreateParamObject(&param, false, 0));
        stringObject.reset(builder.CreateStringObject(&string, false, 0));
        memberObject.reset(builder.CreateParamObject(&member, false, 0));
        group.AddObject("m", memberObject.get());
        groupObject.reset(builder.CreateObjectsGroupObject(&group, false, 0));
    }

    bool InRange() const
    {
        return param.GetValue() >= -5.0 && param.GetValue() <= 5.0 && member.GetValue() >= 0.0 &&
               member.GetValue() <= 1.0;
    }

    Orvex::DataModel::CDynamicObjectBuilder builder;
    CCaptureParam param;
    CCaptureString string{"start"};
    CCaptureParam member;
    std::unique_ptr<Orvex::Runtime::IDynamicObject> paramObject;
    std::unique_ptr<Orvex::Runtime::IDynamicObject> stringObject;
    std::unique_ptr<Orvex::Runtime::IDynamicObject> memberObject;
    // Goes before its member's object.
    Orvex::DataModel::CObjectsGroup group;
    std::unique_ptr<Orvex::Runtime::IDynamicObject> groupObject;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CScratchFile scratch;
    SObjects objects;
    Orvex::Runtime::IDynamicObject* targets[] = {objects.paramObject.get(), objects.stringObject.get(),
                                                 objects.groupObject.get()};

    if (scratch.Write(data, size))
    {
        for (Orvex::Runtime::IDynamicObject* target : targets)
        {
            Actions::CObjectFileLoader loader("", "");
            loader.SetObject(target);
            const double before = objects.param.GetValue();
            if (!loader.LoadFile(scratch.Path()) && target == objects.paramObject.get() &&
                objects.param.GetValue() != before)
                std::abort();
        }
    }

    // The same bytes as every object format the receivers read, and as text.
    for (const char* applicativeType : {"t", "", "system::text"})
    {
        for (Orvex::Runtime::IDynamicObject* target : targets)
        {
            Actions::CStagingClipboard clipboard;
            Actions::CObjectDataReceiver receiver(applicativeType, "");
            receiver.SetObject(target);
            const Orvex::Core::CCharString format = Actions::MakeObjectFormatName(
                applicativeType, Actions::GetObjectDataType(*target));
            if (size > 0 && size < 0x7FFFFFFF)
                clipboard.SetData(data, static_cast<std::int32_t>(size), format.GetString());
            receiver.CanReceive(&clipboard);
            receiver.Receive(&clipboard);
        }
    }
    if (!objects.InRange())
        std::abort();
    return 0;
}
