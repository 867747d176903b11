// The program entry for programs written with WinMain (library tessivar_winmain):
// SIGINT, SIGTERM and SIGHUP end the program's session, then WinMain runs.
#include "internal/session.h"
#include "winbase.h"

namespace {

// The command line after the program name, as WinMain receives it.
LPSTR afterProgramName(LPSTR line) {
    if (*line == '"') {
        ++line;
        while (*line && *line != '"') ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != ' ' && *line != '\t') ++line;
    }
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

constexpr int showDefault = 10;  // SW_SHOWDEFAULT

}  // namespace

int main() {
    platform::session::endOnSignals();
    return WinMain(GetModuleHandle(nullptr), nullptr, afterProgramName(GetCommandLine()), showDefault);
}
