#include "platform/kits/links.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstdio>

#include "platform/base/log.h"
#include "platform/core/application.h"
#include "platform/core/event_journal.h"

namespace mb {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The link as it can stand in one log line: control characters written as \n, \t or \xNN.
std::string printable(std::string_view url) {
    std::string out;
    for (unsigned char ch : url) {
        if (ch == '\n') out += "\\n";
        else if (ch == '\r') out += "\\r";
        else if (ch == '\t') out += "\\t";
        else if (ch < 0x20 || ch == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", ch);
            out += hex;
        } else out += char(ch);
    }
    return out;
}

#ifdef __EMSCRIPTEN__
// In the browser the page opens it (a new tab); there are no processes to start.
void launchOpener(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) mb::log(std::string("Links: the page did not open the link: ") + SDL_GetError());
}
#else
// Detached from the game: the opener's child is reaped at once, the opener itself by init.
void launchOpener(const std::string& url) {
    pid_t child = fork();
    if (child < 0) {
        mb::log("Links: cannot start xdg-open (fork failed)");
        return;
    }
    if (child == 0) {
        if (fork() == 0) {
            close_range(3, ~0U, 0);  // the game's files are not the browser's business
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            execvp("xdg-open", argv);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}
#endif

}  // namespace

std::string Links::refusal(std::string_view url) {
    size_t rest;
    if (startsWithNoCase(url, "https://"))
        rest = 8;
    else if (startsWithNoCase(url, "http://"))
        rest = 7;
    else
        return "only http and https links are opened";
    for (unsigned char ch : url)
        if (ch <= 0x20 || ch == 0x7f) return "a link holds no blanks or control characters";
    if (rest == url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return "the link names no host";
    return {};
}

bool Links::open(const std::string& url) {
    if (std::string why = refusal(url); !why.empty()) {
        mb::log("Links: refused to open \"" + printable(url) + "\": " + why);
        return false;
    }
    mb::log("Application.OpenURL " + url);
    EventJournal::urlOpened(url);
    if (!Application::headless()) launchOpener(url);
    return true;
}

}  // namespace mb
