// The display backend: where windows, the tray and sounds end up. Headless
// (the default, and what tests use) keeps everything in memory; the desktop
// backend shows top-level windows as X windows, puts tray icons in the
// desktop's system tray and plays sounds through the sound server. The
// choice is made once, at the first use: the desktop with $DISPLAY set and
// without TESSIVAR_HEADLESS=1, headless otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windef.h"

namespace platform::display {

struct TrayIcon {
    HWND hwnd = nullptr;
    UINT id = 0;
    UINT callbackMessage = 0;  // 0: clicks are not reported
    HICON icon = nullptr;
    std::string tip;
};

class Backend {
public:
    virtual ~Backend() = default;

    // True for the desktop backend.
    virtual bool isDesktop() const = 0;

    // The message wait. A thread about to sleep first lets the backend bring
    // the display up to date (beforeSleep: its windows' damage pushed, window
    // state mirrored); it then sleeps on its queue's wake-up and on eventFd
    // (-1 when there is none) together, and calls readEvents when eventFd is
    // readable. Events are handed to the threads owning their windows.
    virtual int eventFd() = 0;
    virtual void beforeSleep() = 0;
    virtual void readEvents() = 0;

    // A window's surface changed in this rectangle (window coordinates).
    virtual void damaged(HWND hwnd, const RECT& area) = 0;

    // The character an X key press gave, for TranslateMessage: by the scan
    // code its key messages carry; 0 when none.
    virtual int keyCharacter(unsigned scanCode) = 0;

    // The system tray: false when there is none (as without a shell). A
    // headless tray always accepts.
    virtual bool trayAdd(const TrayIcon& icon) = 0;
    virtual bool trayModify(const TrayIcon& icon) = 0;
    virtual bool trayDelete(HWND hwnd, UINT id) = 0;

    // Plays a RIFF wave held in memory; false when it cannot be played (no
    // sound device, a format the device cannot take). Asynchronous plays
    // return at once; a loop plays until the next play or stop.
    enum class Play { Wait, Async, Loop };
    virtual bool playWave(std::vector<uint8_t> wave, Play how, bool noStop) = 0;
    virtual void stopSound() = 0;

    // The native window showing a top-level window (tests, tools), 0 for none.
    virtual unsigned long nativeWindow(HWND hwnd) = 0;
};

// The backend chosen for this process; the first call chooses, and must
// come with no platform lock held (window creation, screen metrics, the
// tray and sound call it first).
Backend& backend();

// The desktop backend on the display $DISPLAY names; null when it cannot be
// opened (the process then runs headless).
Backend* openDesktop();

// Whether the desktop backend has been chosen (cheap; never chooses).
bool isDesktop();

}  // namespace platform::display
