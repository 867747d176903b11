// Flashing for messages that arrived while the main window was not in
// front: the caption, or the tray icon while the window is hidden in the tray.
#pragma once

class MessageFlash {
public:
    // What the flashing does to the main window.
    class Window {
    public:
        virtual ~Window() = default;
        virtual bool inFront() = 0;          // active, visible and not minimised
        virtual bool trayInsteadOfCaption() = 0;  // the tray is in use and the window hidden
        virtual void startTimer() = 0;       // timer 2000, 300 ms
        virtual void stopTimer() = 0;
        virtual void flashCaption(bool inverted) = 0;
        // Icon 117 with the tip "Tessivar", or while flashing 117 or 168 with
        // the tip saying a message arrived.
        enum class TrayIcon { Normal, ArrivedNormal, ArrivedAlternate };
        virtual void showTrayIcon(TrayIcon icon) = 0;
    };

    explicit MessageFlash(Window& window) : m_window(window) {}

    void arrived();
    void seen();
    void tick();
    // The window got the focus: the messages count as seen.
    void focused();

    bool flashing() const { return m_flashing; }
    int arrivedCount() const { return m_arrivedCount; }

private:
    void stop();

    Window& m_window;
    int m_arrivedCount = 0;
    bool m_flashing = false;
    bool m_phase = false;
};
