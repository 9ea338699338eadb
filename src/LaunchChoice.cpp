#include "LaunchChoice.h"

#include <cstdlib>
#include <string_view>

namespace ps {

bool DisplayAvailable()
{
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return false;
}

bool SurelyShowsWindows(int argc, const char* const* argv)
{
    // A recording asked for first ("--trace FILE") is no part of the run's choice.
    if (argc >= 3 && std::string_view(argv[1]) == "--trace") {
        argc -= 2;
        argv += 2;
    }
    if (argc < 2 || argv[1][0] == '-')
        return false;
    if (argc == 2)
        return true; // no mode: the main view
    const std::string_view mode = argv[2];
    if (mode.empty() || mode.size() > 9)
        return false;
    long value = 0;
    for (const char c : mode) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    const long page = value & 0xFF;
    return page != 101 && page != 102;
}

} // namespace ps
