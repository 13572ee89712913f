/*
 * Rewrites the flat model document line by line. The first hundred PARAM lines become the item
 * template of one COLLECTION, the other PARAM lines are dropped, and the remaining lines keep
 * their order with parameter ids turned into item ids. It relies on one element per line and
 * single-quoted ids.
 */
#include "Support/CollectionsModelDocument.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace OrvexBench
{

namespace
{

constexpr int kItems = 10;
constexpr int kPerItem = 100;

// Every parameter id p<n> of a line as its item id.
std::string ToItemIds(const std::string& line)
{
    // The character before the p is captured so that it can be put back, and it keeps a p inside a
    // longer word from matching.
    static const std::regex kParamId("([^A-Za-z0-9_])p([0-9]+)");
    std::string result;
    auto last = line.cbegin();
    for (std::sregex_iterator it(line.begin(), line.end(), kParamId), end; it != end; ++it)
    {
        const int n = std::stoi((*it)[2].str());
        result.append(last, (*it)[0].first);
        // With 100 per item, p345 becomes bank[3].p45.v.
        result += (*it)[1].str() + "bank[" + std::to_string(n / kPerItem) + "].p" + std::to_string(n % kPerItem) + ".v";
        last = (*it)[0].second;
    }
    result.append(last, line.cend());
    return result;
}

} // namespace

std::string WriteCollectionsModelDocument(const std::string& flatPath, bool withGroup)
{
    std::ifstream flat(flatPath);
    if (!flat)
        return {};
    static const std::regex kParam("<PARAM id='p([0-9]+)'(.*)");
    std::ostringstream items;
    std::ostringstream rest;
    std::string line;
    while (std::getline(flat, line))
    {
        std::smatch match;
        if (!std::regex_match(line, match, kParam))
        {
            // The MODEL tags are dropped here because the new text gets its own pair.
            if (line.rfind("<MODEL", 0) != 0 && line != "</MODEL>")
                rest << ToItemIds(line) << '\n';
            continue;
        }
        // The item template is the first item's share; the others differ only by index.
        if (std::stoi(match[1].str()) < kPerItem)
            items << "<PARAM id='$item_id$.p" << match[1].str() << ".v'" << match[2].str() << '\n';
    }
    std::string text = "<MODEL id='bench'>\n";
    text += "<COLLECTION id='bank' count='" + std::to_string(kItems) + "'>\n" + items.str() + "</COLLECTION>\n";
    // The ".v" keeps the members to the parameters, off their sub-objects.
    if (withGroup)
        text += "<GROUP id='all' object_ids='bank[*].p*.v' object_aliases='b*p*' exposed='1'/>\n";
    text += rest.str() + "</MODEL>\n";

    const std::size_t slash = flatPath.rfind('/');
    const std::string path = flatPath.substr(0, slash == std::string::npos ? 0 : slash + 1) + "collections.velum";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return {};
    const bool written = std::fputs(text.c_str(), file) >= 0;
    // fclose stands first so that the file is closed even after a failed fputs, and a failure
    // while flushing also gives the empty path.
    return std::fclose(file) == 0 && written ? path : std::string();
}

} // namespace OrvexBench
