/*
 * Splits separated text into its items and finds a model object that offers a wanted interface,
 * telling a missing object from an unsuitable one. The two functions are independent of each other
 * and keep nothing between calls.
 */
#include "Orvex/AppEngine/SkinBindings/DragDropConnectSupport.h"

#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Orvex/Runtime/IDynamicObject.h"

namespace Orvex::AppEngine
{

std::vector<std::string> SplitList(const char* text, char separator)
{
    std::vector<std::string> items;
    if (text == nullptr || text[0] == '\0')
        return items;
    const std::string all(text);
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = all.find(separator, start);
        items.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return items;
        // A separator at the very end leaves start equal to the length, where substr still works
        // and gives an empty item, so "a;" yields "a" and "".
        start = end + 1;
    }
}

Runtime::IDynamicObject* FindObjectOffering(IConstAppObjectsDictionary* dictionary, const std::string& id,
                                            const char* interfaceGUID, Core::IMessageLog* log, const char* refusal)
{
    auto* object = dictionary != nullptr ? dictionary->GetObject<Runtime::IDynamicObject>(id.c_str(), true) : nullptr;
    if (object == nullptr)
        return nullptr;
    if (object->GetObject(interfaceGUID) != nullptr)
        return object;
    if (log != nullptr)
        log->LogMessage(Core::IMessageLog::kError, (id + refusal).c_str(), 0);
    return nullptr;
}

} // namespace Orvex::AppEngine
