// Placeholder until the console lands: scripts cannot run yet.
#include "platform/console/script_runner.h"

#include <cstdio>

namespace mb {
int runScript(const ScriptRun& run) {
    std::fprintf(stderr, "%s: scripts are not supported yet\n", run.file.c_str());
    return 2;
}
}  // namespace mb
