// Crash reports in the browser: there are no signals to catch and no backtrace to write; a
// crash stops the page's game with the browser's own report in its console, and the page
// shows "The game stopped" over the canvas (tools/web/shell.html). An exception that ended the
// game is said in the log (the page's console).
#include "platform/app/crash_report.h"

#include <exception>

#include "platform/base/log.h"

namespace mb {

void CrashReport::install(const std::filesystem::path&, const std::string&) {}

void CrashReport::write(const std::exception_ptr& exception) {
    try {
        if (exception) std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        log(std::string("crash: the game ended on an exception: ") + e.what());
    } catch (...) {
        log("crash: the game ended on an exception that is not a std::exception");
    }
}

}  // namespace mb
