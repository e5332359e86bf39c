/*
 * Runs a script's lines in order through one Console, prints each reply to standard output and
 * turns the outcome into an exit status. The whole text is read before the first line runs, and
 * recorded events and quit requests are cleared before the console is set up. A failed check lets
 * the run go on; an error, a stop signal or a reason from the stopped callback ends it after the
 * current line, with the tally still printed.
 */
#include "platform/console/script_runner.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/console/console.h"
#include "platform/core/application.h"
#include "platform/core/event_journal.h"

namespace mb {

int runScript(const ScriptRun& run) {
    std::string text;
    if (run.file == "-") {
        std::ostringstream all;
        all << std::cin.rdbuf();
        text = all.str();
    } else {
        std::ifstream in(run.file, std::ios::binary);
        if (!in) {
            std::printf("%s: ERROR cannot read the script\n0 passed, 0 failed\n", run.file.c_str());
            std::fflush(stdout);
            return 2;
        }
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }

    // A run starts with nothing recorded; quits are only recorded.
    EventJournal::reset();
    Application::clearQuitRequests();

    Console console;
    console.setFrameStep(run.dt);
    if (run.frame) console.setFrameRunner(run.frame);
    if (run.screenshot) console.setScreenshot(run.screenshot);
    if (run.stopped) console.setStopped([&run] { return !run.stopped().empty(); });

    int status = 0;
    size_t start = 0;
    // For "a\nb" start goes 0, 2, 4 and the loop ends at 4, past the size of 3; a newline at the
    // end therefore adds no empty last line.
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        Console::Reply r = console.execute(line);
        for (auto& out : r.output) std::printf("%s\n", out.c_str());
        if (r.status == Console::Reply::Status::Failed) {
            std::printf("%s:%d: FAIL %s\n", run.file.c_str(), number, r.message.c_str());
        } else if (r.status == Console::Reply::Status::Error) {
            std::printf("%s:%d: ERROR %s\n", run.file.c_str(), number, r.message.c_str());
            status = 2;
            break;
        }
        if (int signal = Application::stopSignal()) {
            std::printf("%s:%d: stopped (%s)\n", run.file.c_str(), number, Application::stopSignalName().c_str());
            // SIGINT is 2, so an interrupted run gives 130.
            status = 128 + signal;
            break;
        }
        if (std::string why = run.stopped ? run.stopped() : std::string(); !why.empty()) {
            std::printf("%s:%d: stopped (%s)\n", run.file.c_str(), number, why.c_str());
            status = 1;
            break;
        }
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed\n", console.passed(), console.failed());
    std::fflush(stdout);
    // Only a run that reached its end can turn from 0 to 1; an error's 2 or a signal's status
    // stays.
    if (status == 0 && console.failed() > 0) status = 1;
    return status;
}

}  // namespace mb
