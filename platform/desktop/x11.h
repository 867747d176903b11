// The desktop backend's shared state: the X connection, one X window per
// shown top-level window, the tray's icon windows and the sound player.
//
// Locks, outermost first: the GDI lock (surfaces), m_mutex (the connection
// and every X record below), then the window manager's own mutex (taken by
// the platform calls made while composing or handing events out). m_keys
// and m_damageMutex are leaves. No X call is made without m_mutex; no
// window procedure runs under it.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "internal/display.h"
#include "internal/region.h"
#include "internal/surface.h"
#include "wingdi.h"

namespace platform::desktop {

class SoundPlayer;

// What the window manager holds for one top-level window, read at once.
struct TopLevel {
    HWND hwnd = nullptr;
    DWORD threadId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // screen coordinates
    bool shown = false;
    bool minimized = false;
    bool flashing = false;
    HWND owner = nullptr;
    std::string className;
    std::string title;
    std::optional<Region> shape;
    uint64_t layout = 0;  // changes when a child moves, shows or hides
};

// The pixels pushed to one X window: an image in shared memory where the
// server offers it, else in ours for XPutImage.
struct PushImage {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shared = false;
    int width = 0;
    int height = 0;
    Surface frame;  // the window as composed, window coordinates
};

struct XWindow {
    Window xid = 0;
    HWND hwnd = nullptr;
    DWORD threadId = 0;
    bool overrideRedirect = false;
    bool mapped = false;
    bool iconic = false;
    RECT sent{};  // the geometry last asked of the server
    unsigned long configureSerial = 0;
    std::optional<std::optional<Region>> shapeSent;  // unset: never sent
    std::string titleSent;
    unsigned long statesSent = ~0ul;  // bits of kState*
    uint64_t layout = 0;
    Region damage;  // window coordinates, waiting for a push
    PushImage push;
};

struct TrayEntry {
    display::TrayIcon icon;
    Window xid = 0;  // the icon's own window, while docked
    int width = 0;
    int height = 0;
    DWORD threadId = 0;  // the icon window's thread, which paints it
    bool needsPaint = true;
    unsigned long lastPressTime = 0;
    unsigned lastPressButton = 0;
};

class Desktop final : public display::Backend {
public:
    explicit Desktop(Display* display);
    ~Desktop() override;

    bool isDesktop() const override { return true; }
    int eventFd() override;
    void beforeSleep() override;
    void readEvents() override;
    void damaged(HWND hwnd, const RECT& area) override;
    int keyCharacter(unsigned scanCode) override;
    bool trayAdd(const display::TrayIcon& icon) override;
    bool trayModify(const display::TrayIcon& icon) override;
    bool trayDelete(HWND hwnd, UINT id) override;
    bool playWave(std::vector<uint8_t> wave, Play how, bool noStop) override;
    void stopSound() override;
    unsigned long nativeWindow(HWND hwnd) override;

    // Called by Xlib when the connection breaks (under m_mutex).
    void connectionLost();

private:
    // display.cpp
    Atom atom(const char* name);
    void handOut();  // events already read, to their windows' threads; m_mutex held
    void handle(const XEvent& event);
    HWND hwndOf(Window xid) const;
    void readScreen();

    // windows.cpp
    std::vector<TopLevel> snapshot();
    void mirror(const std::vector<TopLevel>& windows);
    void mirrorOne(XWindow& x, const TopLevel& w);
    XWindow& create(const TopLevel& w);
    void destroy(XWindow& x);
    void sendShape(XWindow& x, const std::optional<Region>& shape, const RECT& rect);
    void sendStates(XWindow& x, const TopLevel& w, bool initial);
    void sendTitle(XWindow& x, const std::string& title);
    void mirrorFocusAndCapture();
    void configured(const XConfigureEvent& event);
    void wmStateChanged(Window xid);

    // push.cpp
    void pushDamage(DWORD threadId);
    void pushWindow(XWindow& x);
    void pushScreen(const RECT& area);
    bool ensureImage(PushImage& push, int width, int height);
    void releaseImage(PushImage& push);

    // input.cpp
    void inputEvent(const XEvent& event, HWND hwnd);

    // cursor.cpp
    void mirrorCursor();
    Cursor cursorFor(HCURSOR cursor);

    // tray.cpp
    Window trayManager();
    bool dock(TrayEntry& entry);
    void undock(TrayEntry& entry);
    void paintTrayIcon(TrayEntry& entry);
    void paintTray();
    bool trayEvent(const XEvent& event);
    void trayAppeared();

    Display* m_display;
    int m_screen;
    Window m_root;
    Visual* m_visual;
    int m_depth;
    bool m_shmAvailable = false;
    bool m_shapeAvailable = false;
    bool m_lost = false;
    int m_fd = -1;
    std::recursive_mutex m_mutex;  // guards everything below but m_keys and the damage

    std::map<HWND, std::unique_ptr<XWindow>> m_windows;
    std::unordered_map<Window, HWND> m_byXid;
    HWND m_grabbed = nullptr;
    HWND m_keyboardGrabbed = nullptr;
    HWND m_focused = nullptr;  // the window X gave the input focus, as we last knew
    HWND m_activeSent = nullptr;
    HWND m_frontSent = nullptr;
    HCURSOR m_cursorSent = nullptr;
    std::map<HCURSOR, Cursor> m_cursors;
    std::unordered_map<std::string, Atom> m_atoms;
    Atom m_trayAtom = 0;
    Window m_trayManager = 0;
    std::vector<TrayEntry> m_tray;

    std::mutex m_damageMutex;
    std::map<HWND, RECT> m_pendingDamage;  // window coordinates, any window; null: the screen
    Surface m_overlayShown;                // the screen DC's overlay as last XORed on (m_mutex)

    std::mutex m_keyMutex;
    int m_keyCharacters[256] = {};

    std::unique_ptr<SoundPlayer> m_sound;
};

// A 32-bit top-down DIB's description, for reading GDI's images.
inline BITMAPINFO topDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return info;
}

// keys.cpp: the virtual key of an X key symbol, 0 for none.
int virtualKeyOf(KeySym symbol);
// The ANSI character a key gave (from its Latin-1 or Unicode key symbol), 0 for none.
int ansiCharacterOf(KeySym symbol, const char* lookedUp, int lookedUpLength);

}  // namespace platform::desktop
