// The logo's frames, timer, painting and preferences page.
#include "logo_window.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "geometry/skin_geometry.h"
#include "paint/skin_painter.h"

namespace logo {

namespace {

// The preferences page's dialog template, with the two controls the code reads or writes on it:
// the build text and the speed edit box.
constexpr int kPage = 121;
enum PageControl { kBuildText = 1002, kSpeedEdit = 1003 };

}  // namespace

// The number is written to speed only on success, so a caller's value survives a refusal. Reading
// stops at the first character that is no digit: "42ms" gives 42 and "abc" gives 0.
bool parseSpeed(const char* text, int& speed)
{
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text ? text : "", &end, 10);
    // Where long has 32 bits, 2147483648 comes back as INT_MAX, and only ERANGE tells it from a
    // true 2147483647.
    if (value < 0 || value > INT_MAX || errno == ERANGE)
        return false;
    speed = static_cast<int>(value);
    return true;
}

LogoWindow::LogoWindow() : skin::ChildWindow(skin::logoWindowOptions()), m_skin(skin::logoRevision()) {}

// The page holds a pointer to this object in its window data, so it has to go before the object
// does.
LogoWindow::~LogoWindow()
{
    destroyPage();
    stopTimer();
}

void LogoWindow::initialize()
{
    if (window())
        return;
    m_skin.setSkinDirectory(m_skinDirectory);
    // Joined without a separator: a directory that is not empty has to end in its own.
    m_skin.setPath(m_skinDirectory + "logo.xml");
    if (m_skin.loadSkin() != 0) {
        MessageBox(parent(), "Skin file read error.", "Logo error", MB_OK);
        return;
    }
    const skin::ComponentSkin* component = m_skin.findComponent("logo");
    const skin::IControl* icontrol = component ? component->findIControl("logo") : nullptr;
    // The placed control names its animation through source. If a link in this chain is missing
    // the window is still made, but the frame table stays empty and no timer starts.
    const skin::SkinControl* control =
        icontrol && icontrol->source ? m_skin.findControl(*icontrol->source) : nullptr;
    if (control) {
        // A skin's numbers are kept to what a timer and a table can take.
        m_loop = control->settings.loop;
        m_speed = std::max(0, control->settings.speed);
        // The table is sized before it is filled because frameCount() bounds the numbers below.
        // The pointers belong to m_skin's document and are valid only as long as it keeps those
        // backgrounds.
        m_frames.assign(std::clamp(control->settings.numframes, 0, kMaxFrames), nullptr);
        for (const skin::SkinFrame& frame : control->frames)
            if (frame.num >= 0 && frame.num < frameCount() && frame.background)
                m_frames[frame.num] = frame.background.get();
    }
    if (!create("Logo for tessivar"))
        return;
    startTimer();
}

void LogoWindow::startTimer()
{
    // Without frames there is nothing to show in turn.
    if (!window() || m_frames.empty())
        return;
    // Setting a timer again under the same window and number replaces it, so a new speed needs no
    // stop first. Windows raises an interval of 0 to its 10 ms minimum.
    SetTimer(window(), kTimer, static_cast<UINT>(m_speed), nullptr);
    m_timerRunning = true;
}

void LogoWindow::stopTimer()
{
    if (window())
        KillTimer(window(), kTimer);
    m_timerRunning = false;
}

LRESULT LogoWindow::onTimer(UINT_PTR timer)
{
    if (timer != kTimer || m_frames.empty())
        return 0;
    // With three frames the number runs 0, 1, 2 and then 3, which becomes 0 in a loop. Otherwise
    // it goes back to 2 and the timer ends.
    if (++m_current >= frameCount()) {
        if (m_loop) {
            m_current = 0;
        } else {
            m_current = frameCount() - 1;
            stopTimer();
            m_finished = true;
        }
    }
    HDC dc = GetDC(window());
    paintFrame(dc);
    ReleaseDC(window(), dc);
    return 0;
}

void LogoWindow::onPaint(HDC dc)
{
    paintFrame(dc);
}

void LogoWindow::paintFrame(HDC dc)
{
    // Also covers an empty table, where 0 is already past the end. A null slot draws nothing and
    // leaves the earlier picture standing.
    if (m_current < 0 || m_current >= frameCount() || !m_frames[m_current])
        return;
    const skin::SkinBackground& frame = *m_frames[m_current];
    if (!frame.source || !frame.rect)
        return;
    HBITMAP bitmap = skin::bitmapHandleByName(m_skin, *frame.source);
    const RECT destination = skin::resolveRect(*frame.rect, width(), height());
    const skin::BitmapSource& source = *frame.source;
    skin::PieceSource pieces(dc);
    // Only the destination's corner is used; the size is the source's, so the frame is not
    // stretched.
    pieces.copy(bitmap, destination.left, destination.top, source.right - source.left, source.bottom - source.top,
                source.left, source.top);
}

void LogoWindow::minimizeControl(bool paused)
{
    // A repeated call must not reach startTimer, which would begin the current period anew.
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (paused)
        stopTimer();
    else if (!m_finished)
        startTimer();
}

void LogoWindow::showPrefs(bool show, HWND parentWindow)
{
    if (!show) {
        if (m_page)
            ShowWindow(m_page, SW_HIDE);
        return;
    }
    // A hidden page is shown again as it was left, with its typed text.
    if (m_page && m_pageParent == parentWindow) {
        ShowWindow(m_page, SW_SHOW);
        return;
    }
    destroyPage();  // made for another parent
    m_page = CreateDialogParam(instance(), MAKEINTRESOURCE(kPage), parentWindow, &LogoWindow::pageProcedure,
                               reinterpret_cast<LPARAM>(this));
    if (!m_page)
        return;
    m_pageParent = parentWindow;
    SetWindowPos(m_page, nullptr, 145, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(m_page, SW_SHOW);
}

INT_PTR CALLBACK LogoWindow::pageProcedure(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<LogoWindow*>(lParam);
        // Later messages do not carry the pointer, so it is kept in the dialog's own data.
        SetWindowLongPtr(page, DWLP_USER, lParam);
        char text[64];
        std::snprintf(text, sizeof text, "%s @ %s", "Jan 24 2001", "20:28:48");
        SetDlgItemText(page, kBuildText, text);
        std::snprintf(text, sizeof text, "%d", self->m_speed);
        SetDlgItemText(page, kSpeedEdit, text);
        return TRUE;
    }
    if (message == WM_DESTROY) {
        // The preferences dialog destroys its pages with itself.
        if (auto* self = reinterpret_cast<LogoWindow*>(GetWindowLongPtr(page, DWLP_USER)); self && self->m_page == page)
            self->m_page = nullptr;
    }
    return FALSE;
}

void LogoWindow::prefApply()
{
    if (!m_page)
        return;
    char text[256] = {};
    GetDlgItemText(m_page, kSpeedEdit, text, 255);
    int speed = 0;
    if (!parseSpeed(text, speed)) {
        MessageBox(m_page, "Animation speed is not within range, not saved.", "Logo: Animation speed error", MB_OK);
        return;
    }
    m_speed = speed;
    // A paused logo keeps the speed for when it goes on.
    if (!m_paused)
        startTimer();
}

void LogoWindow::prefOk()
{
    prefApply();
    destroyPage();
}

void LogoWindow::prefCancel()
{
    destroyPage();
}

void LogoWindow::destroyPage()
{
    if (!m_page)
        return;
    HWND page = m_page;
    // Cleared first, because DestroyWindow sends WM_DESTROY to pageProcedure before it returns.
    m_page = nullptr;
    if (IsWindow(page))
        DestroyWindow(page);
}

}  // namespace logo
