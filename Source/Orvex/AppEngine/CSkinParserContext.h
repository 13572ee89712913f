#pragma once

#include "Orvex/AppEngine/CDefineParser.h"
#include "Orvex/AppEngine/CTemplateParser.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CCharString.h"

namespace Orvex::AppEngine
{

// What a document declares for later parses: its definitions, templates and
// variables, and the current folder and file. A context made by
// CSkinParser::CloneContext has no message log.
struct CSkinParserContext
{
    explicit CSkinParserContext(Core::IMessageLog* log)
        : definitions(log), templates("TEMPLATE", "TEMPLATE_INNER_CONTENT", log)
    {
    }

    CDefineParser definitions;
    CTemplateParser templates;
    Containers::CNamedAttributes variables;
    Core::CCharString currentFolder;
    Core::CCharString currentFile;
};

} // namespace Orvex::AppEngine
