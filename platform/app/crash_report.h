#pragma once
// Crash reports. After install(), a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) or an
// uncaught exception writes crash-YYYYMMDD-HHMMSS.txt into the data folder: the version, what
// happened, a backtrace and the last log lines. Its path goes to standard error, and the next
// start that installs the handlers logs it once. The process then dies of the same signal.
// Sanitizer builds keep their own, better reports: there install() only mentions old reports.
// An exception the program catches itself, to end in order, gets the same report through
// write(); an exception names where it left the game ("... in Enemy.Update on 'Level/Enemy'").
#include <exception>
#include <filesystem>
#include <string>

namespace mb {

struct CrashReport {
    static void install(const std::filesystem::path& dataFolder, const std::string& version);
    // The report of an exception that ended the game, once per run and only after install().
    // The backtrace is of the call, the exception's own stack is gone by then.
    static void write(const std::exception_ptr& exception);
};

}  // namespace mb
