// libFuzzer entry for the markup texts that describe a parameter in words: a
// number format and a text template (before and after the first newline),
// and the same bytes as a list of enumeration names.
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamDataToText.h"
#include "Orvex/DataModel/Objects/CParamTextEnumValueBuilderString.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

using namespace Orvex::DataModel::Objects;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string Described(const CParamDataToText& formatter, const CCaptureParam& param)
{
    char* text = nullptr;
    formatter.Format(param, &text);
    Check(text != nullptr);
    std::unique_ptr<char[]> owned(text);
    return owned.get();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string format = newline == std::string::npos ? std::string() : input.substr(0, newline);
    const std::string templateText = newline == std::string::npos ? input : input.substr(newline + 1);

    CCaptureParam param;
    param.GetEditableInfo().SetMax(1e6);
    param.GetEditableInfo().SetMin(-3.0);
    param.GetEditableInfo().SetName("Gain");
    param.GetEditableInfo().SetUnit("dB");
    param.SetValue(1234.5678);

    CParamDataToText formatter("%.1f", true, templateText.c_str());
    formatter.GetNumberConverter().SetFormat(format.c_str());
    Described(formatter, param);
    formatter.GetNumberConverter().SetPrecision(format.c_str());
    Described(formatter, param);

    {
        CParamTextEnumValueBuilderString builder(&param.GetEditableInfo(), new CParamValueToText("%.2f"));
        builder.SetValue(input.c_str());
        for (double value : {-4.0, -3.0, 0.0, 2.0, 1e9})
        {
            char* text = nullptr;
            param.GetInfo().GetValueToText().ValueToText(value, &text);
            Check(text != nullptr);
            delete[] text;
        }
    }
    // The builder is gone; the description still converts.
    char* text = nullptr;
    param.GetInfo().GetValueToText().ValueToText(1.0, &text);
    Check(text != nullptr);
    delete[] text;
    return 0;
}
