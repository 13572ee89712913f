// libFuzzer entry for the scripts' XML binding: XmlParse of arbitrary text,
// then XmlWrite of whatever it accepts, inside a running script as scripts
// call them.
#include "Orvex/AngelScriptEngine/CASEngine.h"

#include <angelscript.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

using Orvex::AngelScriptEngine::CASEngine;
using Orvex::AngelScriptEngine::IASScript;

struct Harness
{
    Harness()
    {
        if (!engine.Init(nullptr) || !engine.RegisterGlobalProperty("string input", &input, nullptr))
            std::abort();
        // A parsed tree is always writable, sorted or not. (It need not
        // parse back: nodes of other kinds inside an element, such as
        // "<!X>", come back as elements named by their text.)
        script.reset(engine.CompileTypedFunction("XmlNode@ tree = XmlParse(input);"
                                                 "if (tree is null) return true;"
                                                 "string plain; string sorted;"
                                                 "return XmlWrite(tree, plain) && XmlWrite(tree, sorted, true);",
                                                 AngelScript::asTYPEID_BOOL, nullptr));
        if (script == nullptr)
            std::abort();
    }

    std::string input;
    CASEngine engine;
    std::unique_ptr<IASScript> script;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Harness harness;
    harness.input.assign(reinterpret_cast<const char*>(data), size);
    bool writable = false;
    if (!harness.script->ExecuteTyped(&writable, AngelScript::asTYPEID_BOOL, nullptr) || !writable)
        std::abort();
    harness.engine.CollectGarbage();
    return 0;
}
