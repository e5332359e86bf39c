#pragma once
// Opening links in the device's browser. Only http and https links open; anything else (other
// schemes, blanks or control characters anywhere, no host) is refused with a log line, since a
// link from a settings file or a push message must never run a program or reach a local file.
//
// On the desktop the link is handed to xdg-open as its one argument, without a shell; a
// headless or scripted run only records it. The game never learns whether it opened.
#include <string>
#include <string_view>

namespace mb {

struct Links {
    // True when the link was handed on (or recorded), false when refused.
    static bool open(const std::string& url);
    // Empty when the link may open, else why not.
    static std::string refusal(std::string_view url);
};

}  // namespace mb
