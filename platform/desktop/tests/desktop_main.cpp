// The desktop tests' main: a private X server first, so that the platform
// chooses the desktop backend on it.
#include <cstdlib>

#include "desktop_fixture.h"

#include <X11/XKBlib.h>

namespace desktop_test {
namespace {
// Holds the private server, the tests' own connection to it and the reason either is missing, and
// hands them to the fixture. The main function fills them in before running the tests, so a failed
// start leads to skipped tests with that reason.
testapi::PrivateDisplay g_display;
std::string g_failure;
Display* g_connection = nullptr;
}  // namespace

std::string& displayFailure() { return g_failure; }
Display* testConnection() { return g_connection; }
const testapi::PrivateDisplay& privateDisplay() { return g_display; }

void DesktopTest::typeKeys(const std::string& text) {
    const KeyCode shift = XKeysymToKeycode(m_x, XK_Shift_L);
    for (char c : text) {
        // Printable ASCII characters have key symbols of the same value, so 'A' is already XK_A.
        const KeySym symbol = c == ' ' ? XK_space : c == '!' ? XK_exclam : static_cast<KeySym>(c);
        const KeyCode code = XKeysymToKeycode(m_x, symbol);
        // Level 0 is what the key gives unshifted: for 'A' it is 'a', which differs, so Shift is
        // held around the press.
        const bool shifted = XkbKeycodeToKeysym(m_x, code, 0, 0) != symbol;
        if (shifted) XTestFakeKeyEvent(m_x, shift, True, CurrentTime);
        XTestFakeKeyEvent(m_x, code, True, CurrentTime);
        XTestFakeKeyEvent(m_x, code, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(m_x, shift, False, CurrentTime);
    }
    XFlush(m_x);
}

}  // namespace desktop_test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    using namespace desktop_test;
    if (g_display.start()) {
        setenv("DISPLAY", g_display.name().c_str(), 1);
        unsetenv("TESSIVAR_HEADLESS");
        g_connection = XOpenDisplay(g_display.name().c_str());
        if (!g_connection) g_failure = "Xvfb started on " + g_display.name() + " but does not answer";
    } else {
        g_failure = g_display.failure();
    }
    const int result = RUN_ALL_TESTS();
    // Closed before the server stops, because Xlib treats a broken connection as fatal.
    if (g_connection) XCloseDisplay(g_connection);
    g_display.stop();
    return result;
}
