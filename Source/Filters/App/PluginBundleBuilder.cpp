/*
 * Builds an exported plug-in on disk from a template binary, a script and a project.
 * BuildPluginBundle checks the inputs, reads the layout from words in the template id, makes the
 * folders, writes the property list for mac targets, copies the template under its new name and
 * makes the data folder anew. FillDataFolder then adds the script, the script's data, the package,
 * the skins and the extra files; the package comes after the script because it is saved and read
 * back against the copied script. On failure, nothing written so far is removed.
 */
#include "Filters/App/PluginBundleBuilder.h"

#include "Filters/App/PathText.h"
#include "Filters/CHlvPlayerProject.h"
#include "Filters/ScriptEncryption.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/System/FilesAndFolders.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace PluginsFilters
{

namespace
{

using Orvex::Core::CCharString;
using Orvex::Core::IMessageLog;
namespace Paths = Orvex::CoreUtilities;
using AppPaths::Adopt;
using AppPaths::Join;

// Info.plist: the head, the Audio Unit's component entry (its template
// only), the standard keys, the tail.
constexpr const char* kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n"
    "<dict>\n";
// Names between dollar signs are placeholders that WritePlist replaces; a name it does not handle
// would stay in the file as it is.
constexpr const char* kAudioComponents = "<key>AudioComponents</key>\n"
                                         "<array>\n"
                                         "\t<dict>\n"
                                         "\t\t<key>description</key>\n"
                                         "\t\t<string>Audio Unit</string>\n"
                                         "\t\t<key>factoryFunction</key>\n"
                                         "\t\t<string>AudioUnitPlugFactoryEntry</string>\n"
                                         "\t\t<key>manufacturer</key>\n"
                                         "\t\t<string>$MANUFACTURER_ID$</string>\n"
                                         "\t\t<key>name</key>\n"
                                         "\t\t<string>$MANUFACTURER$: $FILTER_NAME$</string>\n"
                                         "\t\t<key>subtype</key>\n"
                                         "\t\t<string>$VSTID$</string>\n"
                                         "\t\t<key>type</key>\n"
                                         "\t\t<string>$FILTER_AU_TYPE$</string>\n"
                                         "\t\t<key>version</key>\n"
                                         "\t\t<integer>$HEX_VERSION_NUMBER$</integer>\n"
                                         "\t</dict>\n"
                                         "</array>\n";
constexpr const char* kStandardKeys = "<key>CFBundleDevelopmentRegion</key>\n"
                                      "<string>English</string>\n"
                                      "<key>CFBundleExecutable</key>\n"
                                      "<string>$EXEC_NAME$</string>\n"
                                      "<key>CFBundleGetInfoString</key>\n"
                                      "<string>$GET_INFO$</string>\n"
                                      "<key>CFBundleIdentifier</key>\n"
                                      "<string>$ID$</string>\n"
                                      "<key>CFBundleInfoDictionaryVersion</key>\n"
                                      "<string>6.0</string>\n"
                                      "<key>CFBundlePackageType</key>\n"
                                      "<string>BNDL</string>\n"
                                      "<key>CFBundleSignature</key>\n"
                                      "<string>??\?\?</string>\n"
                                      "<key>CFBundleVersion</key>\n"
                                      "<string>$VERSION$</string>\n";
constexpr const char* kPlistTail = "</dict>\n"
                                   "</plist>\n";

// What the template id says about the layout.
struct TargetKind
{
    // The words may stand anywhere in the id and combine: one with "linux", "vst3" and "x64" sets
    // onLinux, x64 and linuxBundle. An id with "au.mac" also contains "mac", so an Audio Unit is a
    // mac target too.
    explicit TargetKind(const CCharString& id)
        : mac(Has(id, "mac")), windows(Has(id, "win")), onLinux(Has(id, "linux")), aax(Has(id, "aax")),
          audioUnit(Has(id, "au.mac")), x86(Has(id, "x86")), x64(Has(id, "x64")),
          linuxBundle(onLinux && Has(id, "vst3"))
    {
    }
    static bool Has(const CCharString& id, const char* word) { return id.Find(word) >= 0; }
    // Targets whose binary sits inside bundle folders.
    bool IsBundle() const { return mac || aax || linuxBundle; }

    bool mac;
    bool windows;
    bool onLinux;
    bool aax;
    bool audioUnit;
    bool x86;
    bool x64;
    // Must stay declared after onLinux, which its initialiser reads: members are initialised in
    // the order of declaration, not of the initialiser list.
    bool linuxBundle;
};

// The text is joined directly to the path, so callers begin it with their own " : ". A null log
// drops the message, which lets callers pass theirs on unchecked.
void LogError(IMessageLog* log, const CCharString& path, const char* text)
{
    if (log == nullptr)
        return;
    CCharString message(path);
    message.Append(text);
    log->LogMessage(IMessageLog::kError, message.GetString(), 0);
}

CCharString CodeText(std::uint32_t code)
{
    char text[5];
    CodeToText(code, text);
    return CCharString(text);
}

bool WriteWholeFile(const CCharString& path, const char* bytes, std::size_t size)
{
    std::FILE* file = std::fopen(path.GetString(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts because buffered bytes may fail to reach the disk only at closing.
    return std::fclose(file) == 0 && written;
}

CCharString MakeBundleIdentifier(const CHlvPlayerProject& project, const CCharString& binaryName)
{
    CCharString id(project.metadata.identification.manufacturerReverseId);
    if (id.IsEmpty())
    {
        id = "com.";
        id.Append(project.metadata.productInfo.GetManufacturer());
    }
    id.Append(".");
    id.Append(binaryName);
    return MakeReverseIdText(id.GetString());
}

bool WritePlist(const TargetKind& kind, const BundleRequest& request, const CCharString& contents,
                const CCharString& binaryName, IMessageLog* log)
{
    const CHlvPlayerProject& project = *request.project;
    const auto& product = project.metadata.productInfo;
    // A project without a version gets empty version strings, and 0 as the Audio Unit's version
    // number.
    const char* version = product.GetVersion() != nullptr ? product.GetVersion() : "";
    // The parts are joined before any replacement, so one round of Replace calls serves the Audio
    // Unit entry and the standard keys alike.
    CCharString text(kPlistHead);
    if (kind.audioUnit)
        text.Append(kAudioComponents);
    text.Append(kStandardKeys);
    text.Append(kPlistTail);
    text.Replace("$EXEC_NAME$", binaryName.GetString());
    text.Replace("$ID$", MakeBundleIdentifier(project, binaryName).GetString());
    text.Replace("$VERSION$", version);
    text.Replace("$GET_INFO$", version);
    if (kind.audioUnit)
    {
        const auto& ids = project.metadata.identification;
        const std::int32_t category = product.GetCategory();
        CCharString number;
        // Written in decimal, as a plist integer is: "1.2.3" packs to 0x010203 and appears as
        // 66051.
        number.Format("%u", static_cast<unsigned>(ParseVersionNumber(version)));
        // The closing dollar sign is part of each name, so "$MANUFACTURER$" cannot match the
        // beginning of "$MANUFACTURER_ID$".
        text.Replace("$MANUFACTURER_ID$", CodeText(ids.manufacturerAppleId).GetString());
        text.Replace("$VSTID$", CodeText(ids.identifier).GetString());
        text.Replace("$MANUFACTURER$", product.GetManufacturer() != nullptr ? product.GetManufacturer() : "");
        text.Replace("$FILTER_NAME$", product.GetName() != nullptr ? product.GetName() : "");
        // Audio Unit type codes: "aumu" is an instrument, "aumi" a MIDI processor, and any other
        // category becomes "aumf", an effect that also takes MIDI.
        text.Replace("$FILTER_AU_TYPE$", category == 1 ? "aumu" : (category == 2 ? "aumi" : "aumf"));
        text.Replace("$HEX_VERSION_NUMBER$", number.GetString());
    }

    const CCharString plist = Join(contents, "Info.plist");
    if (!WriteWholeFile(plist, text.GetString(), static_cast<std::size_t>(text.GetLength())))
    {
        LogError(log, plist, " : cannot generate file");
        return false;
    }
    const CCharString pkgInfo = Join(contents, "PkgInfo");
    // Exactly eight bytes without a terminator: the package type and the signature, the same
    // values as in the property list.
    if (!WriteWholeFile(pkgInfo, "BNDL??\?\?", 8))
    {
        LogError(log, pkgInfo, " : cannot generate file");
        return false;
    }
    return true;
}

// The folder that holds the binary inside a bundle, or "" for single files.
const char* BinaryFolderName(const TargetKind& kind)
{
    // The first match wins. The Linux bundle is tested before the processor words, so an id that
    // also holds "x64" still gives "x86_64-linux"; "MacOS" is reached only by ids with neither
    // "x86" nor "x64".
    if (kind.linuxBundle)
        return "x86_64-linux";
    if (kind.x86)
        return "Win32";
    if (kind.x64)
        return "x64";
    if (kind.mac)
        return "MacOS";
    return "";
}

bool IsNativeExtension(const CCharString& extension)
{
    // FillDataFolder copies files with these extensions unchanged and sends any other through
    // preprocessing. The dot belongs to the extension.
    return extension == ".x86" || extension == ".x64" || extension == ".bin";
}

// Step 8: the content of a data folder made afresh.
bool FillDataFolder(const BundleRequest& request, const CCharString& dataFolder, bool withBinaryKey,
                    IMessageLog* log)
{
    const CCharString resources = Join(dataFolder, "Resources");
    const CCharString scripts = Join(resources, "dsp-scripts");
    // Only the deepest folder is asked for, so this call has to make "Resources" on the way;
    // nothing else here does.
    if (!Orvex::System::CreateFolder(scripts.GetString()))
    {
        LogError(log, scripts, " : cannot create directory");
        return false;
    }

    const CCharString extension = Adopt(Paths::GetFileExtension(request.dspFile.GetString()));
    CCharString destination = Join(scripts, "default");
    const CHlvPlayerConfig& config = request.project->config;
    if (!IsNativeExtension(extension))
    {
        // The script is stored as "default" whatever its own name: "verb.cxx" becomes
        // "default.cxx", or "default.czz" when the project has a cypher key.
        destination.Append(config.HasCypherKey() ? ".czz" : extension.GetString());
        if (!PreprocessAndEncryptScript(request.dspFile.GetString(), destination.GetString(),
                                        config.HasCypherKey() ? config.GetCypherKey() : nullptr, log))
            return false;
    }
    else
    {
        destination.Append(extension);
        if (!Orvex::System::CopyFile(request.dspFile.GetString(), destination.GetString()))
        {
            LogError(log, destination, " : cannot write file");
            return false;
        }
    }

    // A script finds its data by name, so the folder is renamed with it: "verb-data" beside
    // "verb.cxx" becomes "default-data" beside the copy. A script without such a folder just skips
    // this step.
    const CCharString sourceData = GetScriptDataFolder(request.dspFile.GetString());
    if (Orvex::System::IsFolder(sourceData.GetString()))
    {
        const CCharString targetData = GetScriptDataFolder(destination.GetString());
        if (!Orvex::System::CopyFolder(sourceData.GetString(), targetData.GetString()))
        {
            LogError(log, targetData, " : cannot write into directory");
            return false;
        }
    }

    const CCharString package = Join(resources, "plugin.dat");
    // The template can stand for the plug-in's binary because that binary is a plain copy of it.
    // Null leaves the binary out of the key; saving and loading must be given the same choice.
    const char* keyBinary = withBinaryKey ? request.templateFile.GetString() : nullptr;
    if (!request.project->SaveToFile(package.GetString(), destination.GetString(), keyBinary))
    {
        LogError(log, package, " : failed to create file");
        return false;
    }
    // The written package must read back under the same key.
    CHlvPlayerProject check;
    if (!check.LoadFromFile(package.GetString(), destination.GetString(), keyBinary))
        return false;

    const CCharString skins = Join(dataFolder, "Skins");
    Orvex::System::CreateFolder(skins.GetString());
    if (!request.skinsFolder.IsEmpty() &&
        !Orvex::System::CopyFolder(request.skinsFolder.GetString(), skins.GetString()))
    {
        CCharString text(" : cannot copy directory to ");
        text.Append(skins);
        LogError(log, request.skinsFolder, text.GetString());
        return false;
    }
    // Copied into the root of the data folder, not into a folder of its own, so its contents land
    // beside "Resources" and "Skins".
    if (!request.extraFolder.IsEmpty() &&
        !Orvex::System::CopyFolder(request.extraFolder.GetString(), dataFolder.GetString()))
    {
        CCharString text(" : cannot copy directory content to ");
        text.Append(dataFolder);
        LogError(log, request.extraFolder, text.GetString());
        return false;
    }
    return true;
}

} // namespace

// BuildPluginBundle passes the skins and extra folders here too, so FileExists has to accept
// folders as well as files. A null path fails and is logged as an empty one.
bool CheckFileAccess(const char* path, IMessageLog* log)
{
    if (path != nullptr && Orvex::System::FileExists(path))
        return true;
    LogError(log, CCharString(path != nullptr ? path : ""), " : cannot access file");
    return false;
}

// Cuts the path at its last dot and adds the suffix: "/s/verb.cxx" gives "/s/verb-data". Without a
// dot the suffix is simply added.
CCharString GetScriptDataFolder(const char* path)
{
    CCharString folder(path != nullptr ? path : "");
    const std::int32_t dot = folder.ReverseFind('.');
    if (dot >= 0)
        folder.Truncate(dot);
    folder.Append("-data");
    return folder;
}

// Packs a version with the major part from bit 16 up, the minor in bits 8 to 15 and the patch in
// bits 0 to 7. Three or more parts are read as whole numbers: "1.2.3" gives 0x010203. With a
// single dot, the digits after it are taken one by one as minor and patch, so "1.23" also gives
// 0x010203 and "1.2" gives 0x010200. Null or empty text gives 0.
std::uint32_t ParseVersionNumber(const char* version)
{
    const std::string text(version != nullptr ? version : "");
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t dot = text.find('.', start);
        // The part is added before the end test, so the piece after the last dot counts even when
        // empty: "1.2." has three parts, the last read as 0.
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    // Reads leading digits only, so "3b2" gives 3 and "beta" gives 0, as does a part that is not
    // there. The unsigned arithmetic wraps on very long numbers.
    auto number = [&parts](std::size_t index) -> std::uint32_t {
        if (index >= parts.size())
            return 0;
        std::uint32_t value = 0;
        for (const char c : parts[index])
        {
            if (c < '0' || c > '9')
                break;
            value = value * 10u + static_cast<std::uint32_t>(c - '0');
        }
        return value;
    };
    // The masks keep minor and patch from spilling into their neighbours, so a minor of 256
    // becomes 0. Parts after the third are ignored.
    if (parts.size() >= 3)
        return (number(0) << 16) | ((number(1) & 0xFFu) << 8) | (number(2) & 0xFFu);

    std::uint32_t result = number(0) << 16;
    if (parts.size() < 2)
        return result;
    // Runs 8, 0, -8, so at most two digits are used: "1.234" gives 0x010203, the same as "1.23".
    int shift = 8;
    bool digitSeen = false;
    for (const char c : parts[1])
    {
        if (shift < 0 || c < '0' || c > '9')
            break;
        // A leading zero uses up the minor position without setting a bit: "1.05" gives 0x010005,
        // while "1.5" gives 0x010500.
        if (c == '0' && !digitSeen)
        {
            shift -= 8;
            continue;
        }
        digitSeen = true;
        result |= static_cast<std::uint32_t>(c - '0') << shift;
        shift -= 8;
    }
    return result;
}

// Lowers ASCII capitals, drops spaces and turns whatever is not a letter, digit, hyphen or dot
// into a hyphen: "My Synth_2" gives "mysynth-2". It works byte by byte, so a two-byte UTF-8 letter
// becomes two hyphens. Null gives an empty text.
CCharString MakeReverseIdText(const char* text)
{
    std::string result;
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c)
    {
        if (*c == ' ')
            continue;
        char lower = *c;
        if (lower >= 'A' && lower <= 'Z')
            lower = static_cast<char>(lower - 'A' + 'a');
        const bool kept = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '-' ||
                          lower == '.';
        result += kept ? lower : '-';
    }
    return CCharString(result.c_str());
}

bool BuildPluginBundle(const BundleRequest& request, const char* bundlePath, IMessageLog* log)
{
    if (request.project == nullptr || bundlePath == nullptr)
        return false;
    CCharString bundle(bundlePath);
    Paths::NormalizePath(bundle);
    const TargetKind kind(request.templateId);

    // The calls below stand to the left of && so that each one runs even after an earlier failure.
    // The log then names all missing inputs at once, and nothing is written until they are all
    // present.
    bool accessible = CheckFileAccess(request.dspFile.GetString(), log);
    accessible = CheckFileAccess(request.templateFile.GetString(), log) && accessible;
    if (!request.skinsFolder.IsEmpty())
        accessible = CheckFileAccess(request.skinsFolder.GetString(), log) && accessible;
    if (!request.extraFolder.IsEmpty())
        accessible = CheckFileAccess(request.extraFolder.GetString(), log) && accessible;
    if (!accessible)
        return false;

    // Empty when the bundle path is a bare name; there is then no parent folder to make.
    const CCharString holder = Adopt(Paths::GetFolderPath(bundle.GetString()));
    if (!holder.IsEmpty() && !Orvex::System::CreateFolder(holder.GetString()))
    {
        LogError(log, holder, " : cannot create directory");
        return false;
    }

    const CCharString bundleName = Adopt(Paths::GetFileName(bundle.GetString()));
    const CCharString bundleStem = Adopt(Paths::GetFileNameWithoutExtension(bundle.GetString()));
    // A mac binary goes without the extension: "Verb.component" holds "Verb". Other targets keep
    // the full name, so a Windows "Verb.aaxplugin" bundle holds a binary called "Verb.aaxplugin".
    CCharString binaryName = kind.mac ? bundleStem : bundleName;
    if (kind.linuxBundle)
    {
        // A Linux VST3 bundle holds "Name.so", named after the bundle.
        binaryName = bundleStem;
        binaryName.Append(".so");
    }

    // Failures in the layout and the binary copy are collected here instead of returning at once,
    // so later steps can still log theirs. The data folder is filled only if this is still true.
    bool result = true;
    // For a single-file target the bundle path is itself the path of the binary.
    CCharString binaryPath(bundle);
    if (kind.IsBundle())
    {
        const CCharString contents = Join(bundle, "Contents");
        const CCharString binaryFolder = Join(contents, BinaryFolderName(kind));
        if (Orvex::System::CreateFolder(binaryFolder.GetString()))
        {
            binaryPath = Join(binaryFolder, binaryName.GetString());
        }
        else
        {
            LogError(log, binaryFolder, " : cannot create folder");
            result = false;
        }
        // Needs the "Contents" folder, which is made as the parent of the binary folder above.
        if (kind.mac && !WritePlist(kind, request, contents, binaryName, log))
            result = false;
    }

    if (!Orvex::System::CopyFile(request.templateFile.GetString(), binaryPath.GetString()))
    {
        LogError(log, binaryPath, " : cannot write file");
        result = false;
    }

    CCharString dataFolder;
    if (kind.windows || kind.onLinux)
    {
        // Beside the binary inside a bundle, beside the single file otherwise.
        const CCharString& placed = kind.aax || kind.linuxBundle ? binaryPath : bundle;
        // A single file "/out/Verb.so" gets "/out/Verb data"; a Linux bundle "/out/Verb.vst3" gets
        // "/out/Verb.vst3/Contents/x86_64-linux/Verb data".
        dataFolder = Adopt(Paths::GetFolderPath(placed.GetString()));
        CCharString name = Adopt(Paths::GetFileNameWithoutExtension(placed.GetString()));
        name.Append(" data");
        Paths::AppendPathComponent(dataFolder, name.GetString());
    }
    else if (kind.mac)
    {
        // On mac the data goes under "Resources" and not beside the binary: "/out/Verb.component"
        // gets "/out/Verb.component/Contents/Resources/Verb data".
        dataFolder = Join(Join(bundle, "Contents"), "Resources");
        CCharString name(bundleStem);
        name.Append(" data");
        Paths::AppendPathComponent(dataFolder, name.GetString());
    }
    else
    {
        LogError(log, bundle, " : unsupported platform");
        result = false;
    }
    // Empty for an unsupported platform; the test keeps the delete below from being given an empty
    // path.
    if (!dataFolder.IsEmpty())
    {
        // A re-export starts from an empty data folder, so files removed
        // from the script's data folder leave the plug-in too.
        if (Orvex::System::IsFolder(dataFolder.GetString()))
            Orvex::System::DeleteFolder(dataFolder.GetString());
        if (!Orvex::System::CreateFolder(dataFolder.GetString()))
        {
            LogError(log, dataFolder, " : cannot create directory");
            return false;
        }
    }
    if (!result)
        return false;
    // Windows AAX bundles key their package without the binary.
    return FillDataFolder(request, dataFolder, !(kind.windows && kind.aax), log);
}

} // namespace PluginsFilters
