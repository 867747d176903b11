// A small system tray for the tests: it owns the tray selection on its own
// connection, announces itself, embeds every icon window that asks to dock
// (XEmbed) and tells the test where they are. It goes away with the object.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace desktop_test {

class TestTray {
public:
    explicit TestTray(const char* displayName) {
        m_display = XOpenDisplay(displayName);
        const int screen = DefaultScreen(m_display);
        const Window root = RootWindow(m_display, screen);
        m_window = XCreateSimpleWindow(m_display, root, 700, 0, 200, 32, 0, 0, 0x202020);
        XSelectInput(m_display, m_window, SubstructureNotifyMask);
        XMapWindow(m_display, m_window);
        const Atom selection = XInternAtom(m_display, ("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str(), False);
        XSetSelectionOwner(m_display, selection, m_window, CurrentTime);
        XEvent manager{};
        manager.xclient.type = ClientMessage;
        manager.xclient.window = root;
        manager.xclient.message_type = XInternAtom(m_display, "MANAGER", False);
        manager.xclient.format = 32;
        manager.xclient.data.l[0] = CurrentTime;
        manager.xclient.data.l[1] = static_cast<long>(selection);
        manager.xclient.data.l[2] = static_cast<long>(m_window);
        XSendEvent(m_display, root, False, StructureNotifyMask, &manager);
        XFlush(m_display);
        if (pipe(m_stop) != 0) return;
        m_thread = std::thread([this] { serve(); });
    }
    ~TestTray() {
        [[maybe_unused]] const ssize_t written = write(m_stop[1], "x", 1);
        if (m_thread.joinable()) m_thread.join();
        XCloseDisplay(m_display);  // the selection and the tray window go with the connection
        close(m_stop[0]);
        close(m_stop[1]);
    }

    // The icon windows docked so far, in order.
    std::vector<Window> docked() {
        std::lock_guard lock(m_mutex);
        return m_docked;
    }
    // An icon's place on the screen (the tray lays them out from its left end).
    static constexpr int kLeft = 700, kIconSize = 24;

private:
    void serve() {
        const Atom opcode = XInternAtom(m_display, "_NET_SYSTEM_TRAY_OPCODE", False);
        pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        for (;;) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != ClientMessage || event.xclient.message_type != opcode || event.xclient.data.l[1] != 0)
                    continue;
                const Window icon = static_cast<Window>(event.xclient.data.l[2]);
                std::lock_guard lock(m_mutex);
                const int slot = static_cast<int>(m_docked.size());
                XReparentWindow(m_display, icon, m_window, slot * kIconSize, 4);
                XResizeWindow(m_display, icon, kIconSize, kIconSize);
                XMapWindow(m_display, icon);
                XSync(m_display, False);
                m_docked.push_back(icon);
            }
            if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
        }
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    int m_stop[2] = {-1, -1};
    std::mutex m_mutex;
    std::vector<Window> m_docked;
    std::thread m_thread;
};

}  // namespace desktop_test
