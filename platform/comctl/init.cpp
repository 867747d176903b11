// Common control initialisation: the classes register when the platform
// loads, so initialising confirms they are there (a test reset may have
// unregistered them).
#include "commctrl.h"
#include "internal/control.h"

void WINAPI InitCommonControls(void) {
    platform::control::registerSystemClasses();
}

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    platform::control::registerSystemClasses();
    return TRUE;
}
