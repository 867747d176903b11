// The toolbar's buttons, tooltips, painting and information page.
#include "toolbar_window.h"

#include <strings.h>

#include <commctrl.h>

#include "route.h"

namespace toolbar {

namespace {

// Runs a strip of image buttons as a child window and reports clicks to its parent. The first
// initialize reads the skin and derives the button edges; hit testing, tooltips and painting all
// work from those. Mouse handlers keep the hot button and the pressed flag up to date and ask for
// a repaint, and onPaint draws the flat strip with the lit button over it. The information page is
// separate and is made on demand.
constexpr int kSkinPage = 106;
enum PageControl { kPageAuthor = 1002, kPageWebPage = 1003, kPageName = 1004, kPageEmail = 1005 };
// These index m_reported, so a new value needs another slot there.
enum Missing { kFlat, kMouseOver, kPush };

}  // namespace

ToolbarWindow::ToolbarWindow() : skin::ChildWindow(skin::toolbarWindowOptions()) {}

ToolbarWindow::~ToolbarWindow()
{
    // The page may already have gone with its parent. If it still exists, its WM_DESTROY writes to
    // m_page, so this must run while the object is whole.
    if (m_page && IsWindow(m_page))
        DestroyWindow(m_page);
    if (m_tooltip && IsWindow(m_tooltip))
        DestroyWindow(m_tooltip);  // its tools go with it
}

void ToolbarWindow::initialize()
{
    if (m_initialized)
        return;
    // Set before the work, so a skin that failed to load is not tried again.
    m_initialized = true;
    // No separator is added, so the directory has to end with one.
    m_skinFailed = !m_skin.load(m_skin.skinDirectory() + "toolbar.xml");
    const std::vector<ToolbarButton>& buttons = m_skin.buttons();
    // Buttons 0 to 30 and 40 to 90 give the edges 0, 40, 90: each button reaches to the next one's
    // left, and only the last right edge counts. Tips share the button's index.
    for (const ToolbarButton& button : buttons) {
        m_edges.push_back(button.left);
        m_tips.push_back(button.tip);
    }
    if (!buttons.empty())
        m_edges.push_back(buttons.back().right);
    if (m_skinFailed)
        return;
    // Tooltips come last because they need the window, its height and the edges.
    if (create("toolbar for tessivar"))
        createTooltips();
}

void ToolbarWindow::createTooltips()
{
    InitCommonControls();
    m_tooltip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance(), nullptr);
    if (!m_tooltip)
        return;
    SetWindowPos(m_tooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Comparing k + 1 rather than size() - 1 keeps an empty list from wrapping around.
    for (size_t k = 0; k + 1 < m_edges.size(); ++k) {
        TOOLINFO tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = window();
        tool.uId = 0;
        tool.rect = RECT{m_edges[k], 0, m_edges[k + 1], height()};
        tool.hinst = instance();
        // The control asks for the text with TTN_NEEDTEXT, which onNotify answers from the hot
        // button.
        tool.lpszText = LPSTR_TEXTCALLBACK;
        if (!SendMessage(m_tooltip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool)))
            break;
    }
}

// The right edge is excluded: with edges 0, 40, 90, x = 40 is button 1 and x = 90 is none. A
// result k always has an edge k + 1, which onPaint relies on.
int ToolbarWindow::buttonAt(int x) const
{
    for (size_t k = 0; k + 1 < m_edges.size(); ++k)
        if (x >= m_edges[k] && x < m_edges[k + 1])
            return static_cast<int>(k);
    return -1;
}

void ToolbarWindow::setHot(int hot)
{
    if (hot == m_hot)
        return;
    m_hot = hot;
    repaint();
}

LRESULT ToolbarWindow::onMouseMove(int x, int y)
{
    if (m_tooltip) {
        // The tools are added without TTF_SUBCLASS, so the control learns of mouse moves only
        // through this relay.
        MSG relayed = currentMessage();
        SendMessage(m_tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    if (!m_tracking) {
        // Told when the pointer leaves, so that no button stays lit.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window(), 0};
        // A leave request is used up once it fires, so onMouseLeave clears the flag and the next
        // move asks again.
        m_tracking = TrackMouseEvent(&track) != FALSE;
    }
    RECT client{};
    GetClientRect(window(), &client);
    // A half above 60000 is a point left of or above the window.
    const bool inside = x <= 60000 && y <= 60000 && x < client.right && y < client.bottom;
    setHot(inside ? buttonAt(x) : -1);
    return 0;
}

LRESULT ToolbarWindow::onLButtonDown(int, int)
{
    if (m_hot < 0)
        return 0;
    m_pressed = true;
    // With the capture held, the release arrives here even when the pointer has left the window.
    SetCapture(window());
    repaint();
    return 0;
}

LRESULT ToolbarWindow::onLButtonUp(int, int)
{
    if (!m_pressed)
        return 0;
    ReleaseCapture();
    m_pressed = false;
    repaint();
    // The button under the pointer at release counts, not the one first pressed. Releasing off the
    // buttons sends nothing.
    if (m_hot >= 0) {
        const std::string tip = m_tips[m_hot];  // the host's handling may reach this toolbar again
        // The host gets a pointer to a local string, good only until its handler returns.
        SendMessage(parent(), WM_TOOLBAR_COMMAND, reinterpret_cast<WPARAM>(tip.c_str()), 0);
    }
    return 0;
}

LRESULT ToolbarWindow::onMouseLeave()
{
    m_tracking = false;
    m_hot = -1;
    m_pressed = false;
    repaint();
    return 0;
}

LRESULT ToolbarWindow::onSetCursor(int, int)
{
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return 1;
}

LRESULT ToolbarWindow::onNotify(LPARAM header)
{
    auto* notify = reinterpret_cast<NMHDR*>(header);
    if (!notify || notify->code != TTN_NEEDTEXT)
        return 0;
    auto* tip = reinterpret_cast<NMTTDISPINFO*>(header);
    // Points into m_tips, which is filled once in initialize, so the text outlives this call.
    tip->lpszText = const_cast<char*>(m_hot >= 0 ? m_tips[m_hot].c_str() : "");
    return 0;
}

void ToolbarWindow::reportMissing(int which, const char* text)
{
    if (m_reported[which])
        return;
    // Set before the box opens, because the box runs a message loop and a paint during it would
    // open another.
    m_reported[which] = true;
    MessageBox(window(), text, "TOOLBAR ERROR", MB_OK);
}

void ToolbarWindow::onPaint(HDC dc)
{
    if (m_skinFailed)
        return;
    HPALETTE original = SelectPalette(dc, m_skin.paletteOf("flat"), FALSE);
    RealizePalette(dc);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ originalBitmap = nullptr;
    // Only the first displaced bitmap is remembered: that is the one to put back before the DC is
    // deleted.
    auto copy = [&](HBITMAP bitmap, int x, int width, int height, int sourceX, int sourceY) {
        HGDIOBJ previous = SelectObject(source, bitmap);
        if (!originalBitmap)
            originalBitmap = previous;
        BitBlt(dc, x, 0, width, height, source, sourceX, sourceY, SRCCOPY);
    };
    // Wrapped in a lambda so that each early return still reaches the cleanup below.
    [&] {
        HBITMAP flat = m_skin.bitmapOf("flat");
        if (!flat)
            return reportMissing(kFlat, "Error loading flat toolbar image");
        const RECT strip = m_skin.rectOf("flat");
        copy(flat, 0, strip.right - strip.left, strip.bottom - strip.top, strip.left, strip.top);
        if (m_hot < 0)
            return;
        HBITMAP mouseOver = m_skin.bitmapOf("mouseover");
        HBITMAP push = m_skin.bitmapOf("push");
        if (!mouseOver)
            return reportMissing(kMouseOver, "Error loading mouseover toolbar image");
        if (!push)
            return reportMissing(kPush, "Error loading pushdown toolbar image");
        const char* lit = m_pressed ? "push" : "mouseover";
        const RECT from = m_skin.rectOf(lit);
        const int left = m_edges[m_hot];
        // The lit strip has the toolbar's own layout. With edges 40 and 90 and from.left 5, 50
        // pixels are copied from source x 45 to x 40.
        copy(m_pressed ? push : mouseOver, left, m_edges[m_hot + 1] - left, strip.bottom - strip.top,
             from.left + left, from.top);
    }();
    if (originalBitmap)
        SelectObject(source, originalBitmap);
    DeleteDC(source);
    SelectPalette(dc, original, FALSE);
}

void ToolbarWindow::showPrefs(bool show, HWND parentWindow, const char* page)
{
    // Once the page exists, the parent and page name are ignored.
    if (m_page) {
        ShowWindow(m_page, show ? SW_SHOW : SW_HIDE);
        return;
    }
    if (!page || strcasecmp(page, "skins") != 0)
        return;
    m_page = CreateDialogParam(instance(), MAKEINTRESOURCE(kSkinPage), parentWindow, &ToolbarWindow::pageProcedure,
                               reinterpret_cast<LPARAM>(this));
    if (!m_page)
        return;
    SetWindowPos(m_page, nullptr, 155, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(m_page, show ? SW_SHOW : SW_HIDE);
}

INT_PTR CALLBACK ToolbarWindow::pageProcedure(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<ToolbarWindow*>(lParam);
        // Only WM_INITDIALOG carries the object, so it is stored for WM_DESTROY.
        SetWindowLongPtr(page, DWLP_USER, lParam);
        if (!self->m_skinFailed) {
            const skin::SkinDescription& description = self->m_skin.description();
            SetDlgItemText(page, kPageName, description.name.value_or("").c_str());
            SetDlgItemText(page, kPageAuthor, description.author.value_or("").c_str());
            SetDlgItemText(page, kPageEmail, description.email.value_or("").c_str());
            SetDlgItemText(page, kPageWebPage, description.webpage.value_or("").c_str());
        }
        return TRUE;
    }
    if (message == WM_DESTROY) {
        // Clearing the handle lets a later showPrefs make a new page.
        if (auto* self = reinterpret_cast<ToolbarWindow*>(GetWindowLongPtr(page, DWLP_USER)))
            self->m_page = nullptr;
        return FALSE;
    }
    return FALSE;  // the combo box and the "..." button do nothing
}

}  // namespace toolbar
