// The shell's test reset: every part's records at once.
#include "shell/launch.h"
#include "testapi/shell.h"

namespace testapi {

void resetShell() {
    namespace shell = platform::shell;
    shell::setRecordOnly();
    setShellOpener({});
    shell::resetTray();
    shell::resetShellExecutions();
    shell::resetHelp();
    shell::resetSounds();
    shell::resetProcesses();
}

}  // namespace testapi
