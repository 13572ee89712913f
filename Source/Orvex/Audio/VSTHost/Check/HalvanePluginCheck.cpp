// HalvanePluginCheck: loads one plug-in module in a process of its own, the
// way the host is about to, and answers on the pipe the host gave it
// ("ok" or the reason for a refusal). A module that crashes or hangs here
// ends this process, not the host's.
//
// HalvanePluginCheck --answer-fd <fd> vst2 create|list <path> <shell ID>
// HalvanePluginCheck --answer-fd <fd> vst3 create|list <path> <class ID text>

#include "Orvex/Audio/VST3Host/VST3LoadCheck.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 7 || std::strcmp(argv[1], "--answer-fd") != 0 ||
        (std::strcmp(argv[3], "vst2") != 0 && std::strcmp(argv[3], "vst3") != 0))
        return 2;
    const int fd = std::atoi(argv[2]);
    const bool listing = std::strcmp(argv[4], "list") == 0;
    const std::string answer =
        std::strcmp(argv[3], "vst3") == 0
            ? Orvex::Audio::VST3Host::RunVST3LoadCheck(argv[5], argv[6], listing)
            : Orvex::Audio::VSTHost::RunVSTLoadCheck(argv[5], static_cast<std::int32_t>(std::atol(argv[6])), listing);
    const char* at = answer.c_str();
    std::size_t left = answer.size();
    while (left > 0)
    {
        const ssize_t written = ::write(fd, at, left);
        if (written <= 0)
            return 3;
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    ::close(fd);
    // The plug-in's own finalisers stay out of the answer: it is given.
    std::_Exit(0);
}
