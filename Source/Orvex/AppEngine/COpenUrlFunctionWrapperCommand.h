#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/DataModel/Core/TIConnect.h"
#include "Orvex/DataModel/StringCaptureKind.h"

namespace Orvex::AppEngine
{

// Opens the web address held by a string object of the model, read afresh at
// each execution. The text comes from skins, links, scripts and saved state,
// so only an http or https address is handed to the desktop; paths, programs
// and other schemes open nothing.
class COpenUrlFunctionWrapperCommand : public virtual Core::ICommand,
                                       public virtual Core::IDisconnect,
                                       public virtual Core::TIConnect<DataModel::IConstCaptureString>
{
public:
    COpenUrlFunctionWrapperCommand() = default;

    COpenUrlFunctionWrapperCommand(const COpenUrlFunctionWrapperCommand&) = delete;
    COpenUrlFunctionWrapperCommand& operator=(const COpenUrlFunctionWrapperCommand&) = delete;

    // Opens nothing while unbound or when the text is not an openable address;
    // a desktop that cannot open it is not reported.
    void Execute() override;
    void Disconnect() override;
    // Replaces any earlier binding; the object is not owned.
    void Connect(DataModel::IConstCaptureString& url) override;

    // "http://" or "https://" (any case) followed by at least one character,
    // and no control character anywhere.
    static bool IsOpenableUrl(const char* text);

private:
    const DataModel::IConstCaptureString* m_url = nullptr;
};

} // namespace Orvex::AppEngine
