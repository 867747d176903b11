// The headless backend: windows live only in their surfaces, tray icons and
// sounds only in the shell's records. Also the one choice between it and the
// desktop.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "internal/display.h"
#include "internal/session.h"

namespace platform::display {
namespace {

class Headless final : public Backend {
public:
    bool isDesktop() const override { return false; }
    int eventFd() override { return -1; }
    void beforeSleep() override {}
    void readEvents() override {}
    void damaged(HWND, const RECT&) override {}
    int keyCharacter(unsigned) override { return 0; }
    bool trayAdd(const TrayIcon&) override { return true; }
    bool trayModify(const TrayIcon&) override { return true; }
    bool trayDelete(HWND, UINT) override { return true; }
    bool playWave(std::vector<uint8_t>, Play, bool) override { return true; }
    void stopSound() override {}
    unsigned long nativeWindow(HWND) override { return 0; }
};

bool wantsDesktop() {
    const char* display = std::getenv("DISPLAY");
    const char* headless = std::getenv("TESSIVAR_HEADLESS");
    return display && *display && !(headless && std::strcmp(headless, "1") == 0);
}

Backend* choose() {
    if (wantsDesktop()) {
        if (Backend* desktop = openDesktop()) return desktop;
        std::fprintf(stderr, "tessivar: cannot open display %s; running headless\n", std::getenv("DISPLAY"));
    }
    // Nothing shows: say how the program is ended instead of closing its window.
    if (session::endsOnSignals())
        std::fprintf(stderr, "tessivar: running without a display; end it with Ctrl+C or kill %d (settings are saved)\n",
                     static_cast<int>(getpid()));
    return new Headless;
}

std::atomic<Backend*> g_chosen{nullptr};

}  // namespace

// Never destroyed: threads may still wait on it during static destruction.
Backend& backend() {
    static Backend* chosen = [] {
        Backend* made = choose();
        g_chosen.store(made, std::memory_order_release);
        return made;
    }();
    return *chosen;
}

bool isDesktop() {
    const Backend* chosen = g_chosen.load(std::memory_order_acquire);
    return chosen && chosen->isDesktop();
}

}  // namespace platform::display
