// Message-arrived flashing of the main window.
#include "message_flash.h"

void MessageFlash::arrived() {
    if (++m_arrivedCount != 1) return;
    if (m_window.inFront()) {
        m_arrivedCount = 0;
        m_phase = false;
        return;
    }
    if (!m_flashing) m_window.startTimer();
    m_flashing = true;
    m_phase = false;
}

void MessageFlash::tick() {
    if (m_window.trayInsteadOfCaption())
        m_window.showTrayIcon(m_phase ? Window::TrayIcon::ArrivedAlternate : Window::TrayIcon::ArrivedNormal);
    else
        m_window.flashCaption(!m_phase);
    m_phase = !m_phase;
}

void MessageFlash::seen() {
    if (--m_arrivedCount > 0) return;
    stop();
}

void MessageFlash::focused() {
    if (m_arrivedCount > 0 || m_flashing) stop();
}

void MessageFlash::stop() {
    m_arrivedCount = 0;
    if (!m_flashing) return;
    m_window.stopTimer();
    m_flashing = false;
    // A stop mid-flash must not leave the caption inverted or the tray
    // icon saying a message arrived.
    m_phase = false;
    m_window.flashCaption(false);
    m_window.showTrayIcon(Window::TrayIcon::Normal);
}
