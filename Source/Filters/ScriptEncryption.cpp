/*
 * Turns a script into one flattened file and, when a key is given, enciphers that file in place. A
 * script builder hands each section to a callback that appends it to the open destination. The
 * destination must be closed before the second stage, which reads it back by path and rewrites it.
 * Failures come back as false, some with a log message.
 */
#include "Filters/ScriptEncryption.h"

#include "Filters/PackageCipher.h"
#include "Orvex/AngelScriptEngine/CASEngine.h"
#include "Orvex/AngelScriptEngine/CSectionCallbackBuilder.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/System/AES.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace PluginsFilters
{

namespace
{

struct ScriptFileCloser
{
    // unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches
    // fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using ScriptFilePtr = std::unique_ptr<std::FILE, ScriptFileCloser>;

void LogError(Orvex::Core::IMessageLog* log, const std::string& text)
{
    if (log != nullptr)
        log->LogMessage(0, text.c_str(), 0);
}

// Receives the open destination through userParam. The added newline keeps the last line of one
// section from running into the first line of the next; a short write returns -1.
int WriteSection(const char* text, std::size_t length, const char*, int,
                 Orvex::AngelScriptEngine::CSectionCallbackBuilder&, void* userParam)
{
    auto* file = static_cast<std::FILE*>(userParam);
    if (std::fwrite(text, 1, length, file) != length || std::fputc('\n', file) == EOF)
        return -1;
    return 0;
}

bool Flatten(const char* sourcePath, std::FILE* destination, Orvex::Core::IMessageLog* log)
{
    Orvex::AngelScriptEngine::CASEngine engine;
    if (!engine.Init(log))
        return false;
    Orvex::AngelScriptEngine::CSectionCallbackBuilder builder;
    builder.SetSectionCallback(&WriteSection, destination);
    return builder.StartNewModule(engine.GetScriptEngine(), "flatten") >= 0 &&
           builder.AddSectionFromFile(sourcePath) >= 0 && !builder.SectionFailed();
}

// The whole text is read and enciphered in memory before the file is reopened, because "wb"
// truncates it.
bool EncipherInPlace(const char* destinationPath, const char* key, Orvex::Core::IMessageLog* log)
{
    std::vector<std::uint8_t> plain;
    if (!ReadBoundedFile(destinationPath, plain))
        return false;
    Orvex::System::keyInstance keyInstance;
    // Only the first 32 characters reach the key setup; check them here so
    // that a bad key has its own message.
    if (Orvex::System::makeKey(&keyInstance, Orvex::System::DIR_ENCRYPT, 128, key) != Orvex::System::AES_SUCCESS)
    {
        LogError(log, "Invalid encryption key");
        return false;
    }
    std::vector<std::uint8_t> cipher;
    if (!EncipherBytes(key, plain.data(), plain.size(), cipher))
        return false;
    ScriptFilePtr file(std::fopen(destinationPath, "wb"));
    return file && std::fwrite(cipher.data(), 1, cipher.size(), file.get()) == cipher.size();
}

} // namespace

bool PreprocessAndEncryptScript(const char* sourcePath, const char* destinationPath, const char* key,
                                Orvex::Core::IMessageLog* log)
{
    if (sourcePath == nullptr || destinationPath == nullptr)
        return false;
    {
        // The enclosing block closes the file at its end, which flushes buffered text before
        // EncipherInPlace reads the path.
        ScriptFilePtr destination(std::fopen(destinationPath, "wb"));
        if (!destination)
        {
            LogError(log, std::string(destinationPath) + " : cannot write file");
            return false;
        }
        if (!Flatten(sourcePath, destination.get(), log))
        {
            LogError(log, std::string(destinationPath) + " : failed preprocessing file");
            return false;
        }
    }
    // Without a usable key the flattened text stays as written, and that counts as success.
    if (key == nullptr || IsZeroKey(key))
        return true;
    if (!EncipherInPlace(destinationPath, key, log))
    {
        LogError(log, "File encryption failed");
        return false;
    }
    return true;
}

} // namespace PluginsFilters
