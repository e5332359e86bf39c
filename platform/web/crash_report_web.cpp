// Crash reports in the browser: there are no signals to catch and no backtrace to write; a
// crash stops the page's game with the browser's own report in its console, and the page
// shows "The game stopped" over the canvas (tools/web/shell.html).
#include "platform/app/crash_report.h"

namespace mb {

void CrashReport::install(const std::filesystem::path&, const std::string&) {}

}  // namespace mb
