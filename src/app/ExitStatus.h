#pragma once

namespace ps {

// Exit statuses of a run.
enum ExitStatus : int {
    kExitOk = 0,       // the run did its job
    kExitFailed = 1,   // start-up refused, or the read or download failed
    kExitUsage = 2,    // bad use of the program or its environment
    kExitNoWindow = 3, // the run mode has windows and there is no display
};

} // namespace ps
