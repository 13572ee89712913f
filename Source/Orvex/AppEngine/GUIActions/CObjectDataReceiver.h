#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/GUI/IClipboardDataReceiver.h"

namespace Orvex::DataModel
{
template <typename T, typename IInfo>
class TICaptureObject;
namespace Objects
{
class IConstParamInfo;
}
using ICaptureParam = TICaptureObject<double, Objects::IConstParamInfo>;
} // namespace Orvex::DataModel

namespace Orvex::Runtime
{
class IDynamicObject;
}

namespace Orvex::AppEngine::GUIActions
{

// Reads one model object back from a clipboard in the form its applicative
// type chooses (see CObjectDataProvider). An object document is taken only
// from a format of the same applicative type (any when it is empty) and the
// object's data type; a text that a parameter's converter does not parse is
// refused. The object and the "alive" parameter are not owned; Disconnect
// forgets the object. GUI thread.
class CObjectDataReceiver : public virtual GUI::IClipboardDataReceiver, public virtual Core::IDisconnect
{
public:
    CObjectDataReceiver(const char* applicativeType, const char* pasteContext);

    // Stores the object and computes the format name from its data type.
    void SetObject(Runtime::IDynamicObject* object);
    Runtime::IDynamicObject* GetObject() const { return m_object; }
    void SetAliveParam(DataModel::ICaptureParam* alive) { m_alive = alive; }

    Containers::IConstValueIterator<const char*>* CreateTypesIterator() override;
    bool CanReceive(System::IClipboard* source) override;
    // True when the object read the data. Nothing is read into the object
    // from a block that does not parse.
    bool Receive(System::IClipboard* source) override;

    void Disconnect() override { m_object = nullptr; }

private:
    bool ReceiveText(System::IClipboard& source);
    bool ReceiveFilePath(System::IClipboard& source);
    bool ReceiveObject(System::IClipboard& source);
    // The applicative type a format must carry: null for any.
    const char* GetContextFilter() const;

    Core::CCharString m_applicativeType;
    Core::CCharString m_pasteContext;
    Core::CCharString m_formatName;
    Core::CCharString m_clipboardType;
    Runtime::IDynamicObject* m_object = nullptr;
    DataModel::ICaptureParam* m_alive = nullptr;
};

} // namespace Orvex::AppEngine::GUIActions
