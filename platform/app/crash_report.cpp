#include "platform/app/crash_report.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <system_error>
#include <typeinfo>

#include "platform/base/log.h"
#include "platform/core/exception_place.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MB_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define MB_SANITIZED 1
#endif
#endif

namespace mb {

namespace {

namespace fs = std::filesystem;

constexpr const char* kMarker = ".last-crash";  // the path of a report the next start has not mentioned

#ifndef MB_SANITIZED
constexpr int kLogLines = 50;
constexpr int kFrames = 64;

// Filled at install: a crashing process should not have to allocate to say where it writes.
struct CrashState {
    char folder[PATH_MAX] = {};
    char program[PATH_MAX] = {};
    char version[64] = {};
    volatile sig_atomic_t reporting = 0;
};

CrashState& state() {
    static CrashState* s = new CrashState;
    return *s;
}

// What runs in a signal handler writes with write(2) only: no stdio, no allocation.
void put(int fd, const char* text, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, text, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        text += w;
        n -= size_t(w);
    }
}
void put(int fd, const char* text) { put(fd, text, std::strlen(text)); }

// Appends `value` with at least `width` digits to `out` (which has room).
char* digits(char* out, long value, int width) {
    char buffer[24];
    int n = 0;
    do {
        buffer[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 20);
    while (n < width) buffer[n++] = '0';
    while (n > 0) *out++ = buffer[--n];
    *out = 0;
    return out;
}

char* append(char* out, const char* text) {
    while (*text) *out++ = *text++;
    *out = 0;
    return out;
}

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV (invalid memory access)";
        case SIGBUS: return "SIGBUS (bus error)";
        case SIGILL: return "SIGILL (illegal instruction)";
        case SIGFPE: return "SIGFPE (arithmetic error)";
        case SIGABRT: return "SIGABRT (aborted)";
        default: return "a fatal signal";
    }
}

void writeReport(const char* what) {
    CrashState& s = state();
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);

    // data/crash-YYYYMMDD-HHMMSS.txt, or -2, -3... when that second already has one.
    char path[PATH_MAX + 64];
    int fd = -1;
    for (int n = 1; n <= 9 && fd < 0; ++n) {
        char* p = append(path, s.folder);
        p = append(p, "/crash-");
        p = digits(p, t.tm_year + 1900, 4);
        p = digits(p, t.tm_mon + 1, 2);
        p = digits(p, t.tm_mday, 2);
        p = append(p, "-");
        p = digits(p, t.tm_hour, 2);
        p = digits(p, t.tm_min, 2);
        p = digits(p, t.tm_sec, 2);
        if (n > 1) {
            p = append(p, "-");
            p = digits(p, n, 1);
        }
        append(p, ".txt");
        fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        put(STDERR_FILENO, "morphbot: crashed (");
        put(STDERR_FILENO, what);
        put(STDERR_FILENO, "); no report could be written in ");
        put(STDERR_FILENO, s.folder);
        put(STDERR_FILENO, "\n");
        return;
    }

    char stamp[32];
    char* p = digits(stamp, t.tm_year + 1900, 4);
    p = append(p, "-");
    p = digits(p, t.tm_mon + 1, 2);
    p = append(p, "-");
    p = digits(p, t.tm_mday, 2);
    p = append(p, " ");
    p = digits(p, t.tm_hour, 2);
    p = append(p, ":");
    p = digits(p, t.tm_min, 2);
    p = append(p, ":");
    digits(p, t.tm_sec, 2);

    put(fd, "morphbot ");
    put(fd, s.version);
    put(fd, " crashed: ");
    put(fd, what);
    put(fd, "\ntime: ");
    put(fd, stamp);
    put(fd, "\n\nbacktrace (an offset such as +0x1a2b names its line with: addr2line -Cfipe ");
    put(fd, s.program);
    put(fd, " 0x1a2b):\n");
    void* frames[kFrames];
    int count = backtrace(frames, kFrames);
    backtrace_symbols_fd(frames, count, fd);

    // Read in place: the log's lines are whatever they were when the crash came.
    put(fd, "\nlast log lines:\n");
    const auto& lines = Log::recorded();
    size_t first = lines.size() > kLogLines ? lines.size() - kLogLines : 0;
    for (size_t i = first; i < lines.size(); ++i) {
        put(fd, lines[i].data(), lines[i].size());
        put(fd, "\n");
    }
    close(fd);

    // The next start says once that this run crashed.
    char marker[PATH_MAX + 32];
    append(append(append(marker, s.folder), "/"), kMarker);
    int m = open(marker, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m >= 0) {
        put(m, path);
        close(m);
    }

    put(STDERR_FILENO, "morphbot: crashed (");
    put(STDERR_FILENO, what);
    put(STDERR_FILENO, "); the report is ");
    put(STDERR_FILENO, path);
    put(STDERR_FILENO, "\n");
}

void onSignal(int sig, siginfo_t*, void*) {
    CrashState& s = state();
    if (!s.reporting) {
        s.reporting = 1;
        writeReport(signalName(sig));
    }
    // SA_RESETHAND put the default action back: the signal, raised again or met again on
    // return, ends the process as it would have without us (a core file, the exit status).
    raise(sig);
}

std::string typeName(const char* mangled) {
    int status = 0;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : mangled;
    std::free(name);
    return out;
}

// "an uncaught exception in Enemy.Update on 'Level/Enemy', std::runtime_error: boom".
std::string describe(const std::exception_ptr& e) {
    if (!e) return "std::terminate without an exception";
    std::string where = ExceptionPlace::of(e);
    std::string what = "an uncaught exception" + (where.empty() ? "" : " in " + where);
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return what + ", " + typeName(typeid(x).name()) + ": " + x.what();
    } catch (...) {}
    return what + " of an unknown type";
}

[[noreturn]] void onTerminate() {
    CrashState& s = state();
    if (!s.reporting) {
        s.reporting = 1;
        writeReport(describe(std::current_exception()).c_str());
    }
    std::abort();  // its SIGABRT finds `reporting` set and writes no second report
}
#endif

void mentionLastCrash(const fs::path& folder) {
    fs::path marker = folder / kMarker;
    std::error_code ec;
    if (!fs::exists(marker, ec)) return;
    std::ifstream in(marker);
    std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    fs::remove(marker, ec);
    if (!report.empty()) log("the last run crashed; its report is " + report);
}

}  // namespace

void CrashReport::install(const fs::path& dataFolder, const std::string& version) {
    mentionLastCrash(dataFolder);
#ifndef MB_SANITIZED
    CrashState& s = state();
    std::string folder = dataFolder.string();
    if (folder.size() >= sizeof s.folder) return;  // too long to write into; the game runs on without
    std::memcpy(s.folder, folder.c_str(), folder.size() + 1);
    std::strncpy(s.version, version.c_str(), sizeof s.version - 1);
    ssize_t n = readlink("/proc/self/exe", s.program, sizeof s.program - 1);
    if (n <= 0) std::strcpy(s.program, "morphbot");

    // backtrace() loads its unwinder on first use, which allocates: not in a crashing process.
    void* warmUp[2];
    backtrace(warmUp, 2);

    // Its own stack, so that running out of stack still gets a report.
    static constexpr size_t kStack = 64 * 1024;
    stack_t stack{};
    stack.ss_sp = std::malloc(kStack);
    stack.ss_size = kStack;
    if (stack.ss_sp) sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(sig, &action, nullptr);
    std::set_terminate(onTerminate);
#else
    (void)version;
#endif
}

void CrashReport::write(const std::exception_ptr& exception) {
#ifndef MB_SANITIZED
    CrashState& s = state();
    if (!s.folder[0] || s.reporting) return;
    s.reporting = 1;
    writeReport(describe(exception).c_str());
#else
    (void)exception;
#endif
}

}  // namespace mb
