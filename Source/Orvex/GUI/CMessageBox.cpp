/*
 * Turns a descriptor into a request for the window system, shows it and reduces the answer to a
 * button index or -1. Out-of-range input is corrected on the way, so a careless descriptor still
 * gives a usable box.
 */
#include "Orvex/GUI/CMessageBox.h"

#include "Platform/Windowing/MessageBoxRequest.h"
#include "Platform/Windowing/WindowSystem.h"

#include <algorithm>

namespace Orvex::GUI
{

namespace
{

Platform::Windowing::MessageBoxIcon IconOf(int icon)
{
    using Platform::Windowing::MessageBoxIcon;
    switch (icon)
    {
    case CMessageBox::kInformation:
        return MessageBoxIcon::Information;
    case CMessageBox::kError:
        return MessageBoxIcon::Error;
    case CMessageBox::kWarning:
        return MessageBoxIcon::Warning;
    default:
        return MessageBoxIcon::None;
    }
}

// A caption is one line on its button.
std::string OneLine(std::string caption)
{
    std::replace(caption.begin(), caption.end(), '\r', ' ');
    std::replace(caption.begin(), caption.end(), '\n', ' ');
    return caption;
}

} // namespace

int CMessageBox::Show(const Descriptor& descriptor)
{
    Platform::Windowing::MessageBoxRequest request;
    request.owner = descriptor.owner;
    request.text = descriptor.text;
    request.title = descriptor.title;
    request.icon = IconOf(descriptor.icon);
    request.autoCloseSeconds = std::max(descriptor.autoCloseSeconds, 0);
    // Keeps the loop inside the captions array: a count of 7 reads four captions, a count of -2
    // reads none.
    const int count = std::clamp(descriptor.buttonCount, 0, kMaxButtons);
    for (int i = 0; i < count; ++i)
    {
        request.buttons.push_back(OneLine(descriptor.captions[i]));
    }
    const int answer = Platform::Windowing::WindowSystem::Instance().ShowMessageBox(request);
    // A box without captions still has its OK button. With count 0, answer 0 returns 0 and answer
    // 1 returns -1.
    const int buttons = std::max(count, 1);
    return answer >= 0 && answer < buttons ? answer : -1;
}

} // namespace Orvex::GUI
