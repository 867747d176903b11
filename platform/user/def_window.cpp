// DefWindowProc: the default reactions to window messages, with the
// non-client hit test of the frame model and the system commands.
#include "internal/gdi_paint.h"
#include "internal/window_paint.h"
#include "internal/window_scroll.h"
#include "user_state.h"
#include "wingdi.h"

namespace platform::user {
namespace {

// Gives windows their default behaviour, mostly by turning one message into another. A press on
// the frame becomes WM_SYSCOMMAND, which systemCommand turns into a close, a show state or a drag,
// and a finished position change becomes WM_MOVE and WM_SIZE. These steps go out through send, so
// the window's own procedure can step in between them. hitTest classifies a screen point, and its
// code returns as wParam of the non-client button messages and in the low word of WM_SETCURSOR.
// Questions a child leaves open, such as the cursor or a context menu, go to its parent first.
constexpr int kCornerSize = 16;

// The edge width decides whether the point is on the frame at all; kCornerSize only stretches the
// corners along it. With r starting at (0,0), an edge of 4 and a large window, (2,10) gives
// HTTOPLEFT, (2,50) gives HTLEFT and (10,10) gives HTNOWHERE.
int frameHitTest(const RECT& r, int x, int y, int edge) {
    const bool left = x < r.left + edge;
    const bool right = x >= r.right - edge;
    const bool top = y < r.top + edge;
    const bool bottom = y >= r.bottom - edge;
    const bool nearLeft = x < r.left + kCornerSize;
    const bool nearRight = x >= r.right - kCornerSize;
    const bool nearTop = y < r.top + kCornerSize;
    const bool nearBottom = y >= r.bottom - kCornerSize;
    if (left || right || top || bottom) {
        // Corners must come before the plain edges, because a corner point also satisfies one of
        // those. If the window is so small that corners overlap, the first match wins.
        if ((left && nearTop) || (top && nearLeft)) return HTTOPLEFT;
        if ((right && nearTop) || (top && nearRight)) return HTTOPRIGHT;
        if ((left && nearBottom) || (bottom && nearLeft)) return HTBOTTOMLEFT;
        if ((right && nearBottom) || (bottom && nearRight)) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        return HTBOTTOM;
    }
    return HTNOWHERE;
}

LRESULT hitTest(HWND hwnd, int x, int y) {
    // Read before taking the lock, which GetSystemMetrics takes too.
    const int menuHeight = GetSystemMetrics(SM_CYMENU);
    const int vertical = GetSystemMetrics(SM_CXVSCROLL), horizontal = GetSystemMetrics(SM_CYHSCROLL);
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!w || w == &s.desktop) return HTNOWHERE;
    const POINT origin = screenOrigin(s, *w);
    const RECT r{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
                 origin.y + (w->rect.bottom - w->rect.top)};
    if (x < r.left || y < r.top || x >= r.right || y >= r.bottom) return HTNOWHERE;
    const RECT insets = clientInsets(*w);
    const RECT client{r.left + insets.left, r.top + insets.top, r.right - insets.right, r.bottom - insets.bottom};
    // The bars lie just outside the client rectangle. Each test is bounded by the client's extent
    // in the other direction, so the square where two bars meet belongs to neither and falls
    // through to the tests below.
    if ((w->style & WS_VSCROLL) && x >= client.right && x < client.right + vertical &&
        y >= client.top && y < client.bottom)
        return HTVSCROLL;
    if ((w->style & WS_HSCROLL) && y >= client.bottom && y < client.bottom + horizontal &&
        x >= client.left && x < client.right)
        return HTHSCROLL;
    if (x >= client.left && x < client.right && y >= client.top && y < client.bottom) return HTCLIENT;
    // Insets of the bare frame, without caption, scroll bars and client edge: frame.left is the
    // thickness of the border and frame.top the offset at which the caption begins.
    const RECT frame = nonClientInsets(w->style & ~(WS_CAPTION | WS_VSCROLL | WS_HSCROLL), w->exStyle & ~WS_EX_CLIENTEDGE, false);
    // A maximized or minimized window has no sizing edges. This test precedes the caption's, so
    // the corner zones win where the two meet.
    if ((w->style & WS_THICKFRAME) && w->placement == Placement::Normal) {
        const int code = frameHitTest(r, x, y, frame.left);
        if (code != HTNOWHERE) return code;
    }
    const int captionTop = r.top + frame.top;
    // The caption is what remains of the top inset after the frame and the menu bar: with
    // insets.top 50, frame.top 4 and a menu of 20 it is 26 high. A child's menu field does not
    // count as a bar.
    const int captionHeight = insets.top - frame.top - (!(w->style & WS_CHILD) && w->menu ? menuHeight : 0);
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole mask must match; a
    // plain test would also accept a window that has just a border.
    if ((w->style & WS_CAPTION) == WS_CAPTION && y >= captionTop && y < captionTop + captionHeight) {
        // The close button is as wide as the caption is high and sits at its right end, inside the
        // frame.
        if ((w->style & WS_SYSMENU) && x >= r.right - frame.right - captionHeight) return HTCLOSE;
        return HTCAPTION;
    }
    if (!(w->style & WS_CHILD) && w->menu && y >= captionTop + captionHeight && y < r.top + insets.top) return HTMENU;
    // Inside the window but in none of the areas above, such as the border of a window that cannot
    // be sized.
    return HTBORDER;
}

LPCSTR cursorForHit(int hit) {
    switch (hit) {
        case HTLEFT:
        case HTRIGHT: return IDC_SIZEWE;
        case HTTOP:
        case HTBOTTOM: return IDC_SIZENS;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: return IDC_SIZENWSE;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: return IDC_SIZENESW;
        default: return IDC_ARROW;
    }
}

// The style is checked first because GetParent also returns the owner of a popup, and messages
// handed up from a child must not reach an owner.
HWND parentOfChild(HWND hwnd) {
    return (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
}

// The parent is asked first and a nonzero answer ends the matter. Since a parent with this default
// does the same, the question climbs to the top-level window before a cursor is chosen here.
LRESULT setCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (HWND parent = parentOfChild(hwnd))
        if (send(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    // The cast to short keeps the sign of negative hit codes such as HTERROR, which would
    // otherwise read as large positive numbers.
    const int hit = static_cast<short>(LOWORD(lParam));
    if (hit == HTCLIENT) {
        auto cursor = reinterpret_cast<HCURSOR>(GetClassLongPtr(hwnd, GCLP_HCURSOR));
        // A class without a cursor leaves the current one in place, so the window can set its own
        // on mouse moves.
        if (cursor) SetCursor(cursor);
        return FALSE;
    }
    SetCursor(LoadCursor(nullptr, cursorForHit(hit)));
    return FALSE;
}

// Where the keyboard opens the system menu: below the caption, or at the
// corner of a window without one.
POINT systemMenuCorner(HWND hwnd) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    POINT corner{window.left, window.top};
    if ((GetWindowLong(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
        // The client origin lies below the caption, and below a menu bar if there is one. Only y
        // is taken from it; x stays at the window's left edge.
        POINT client{0, 0};
        ClientToScreen(hwnd, &client);
        corner.y = client.y;
    }
    return corner;
}

// A right click on a top-level window's caption shows its system menu.
bool showsSystemMenuAt(HWND hwnd, LPARAM screenPoint) {
    if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU)) return false;
    // Asked through send, so a window with its own WM_NCHITTEST decides what counts as caption.
    // HTSYSMENU can come only from such a window, as hitTest does not return it.
    const LRESULT hit = send(hwnd, WM_NCHITTEST, 0, screenPoint);
    return hit == HTCAPTION || hit == HTSYSMENU;
}

// The low four bits of wParam are not part of the command and are masked off before the
// comparison.
LRESULT systemCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    switch (wParam & 0xFFF0) {
        // Sends WM_CLOSE instead of destroying the window, which leaves it the chance to ask or
        // refuse.
        case SC_CLOSE: send(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_MOVE: startMove(hwnd, HTCAPTION); break;
        // Undoes the packing done for WM_NCLBUTTONDOWN: HTBOTTOMRIGHT, 17, travels as 17 - 10 + 1
        // = 8, and 8 + 10 - 1 is 17 again.
        case SC_SIZE: startMove(hwnd, static_cast<int>(wParam & 0xF) + HTLEFT - 1); break;
        case SC_KEYMENU:
            if (lParam == ' ') trackSystemMenu(hwnd, systemMenuCorner(hwnd));
            break;
        default: break;
    }
    return 0;
}

// A window that handles WM_WINDOWPOSCHANGED without passing it on here gets no WM_MOVE or WM_SIZE
// from this path.
void windowPosChanged(HWND hwnd, const WINDOWPOS& pos) {
    if (!(pos.flags & SWP_NOMOVE)) {
        POINT origin{0, 0};
        // WM_MOVE carries the client origin in the parent's client coordinates. For a top-level
        // window that parent is the desktop, which makes them screen coordinates.
        MapWindowPoints(hwnd, GetAncestor(hwnd, GA_PARENT), &origin, 1);
        send(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if (!(pos.flags & SWP_NOSIZE)) {
        RECT client;
        GetClientRect(hwnd, &client);
        const WPARAM kind = IsIconic(hwnd) ? SIZE_MINIMIZED : IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        send(hwnd, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
    }
}

// The caption shows whether the window's top-level window is the active one.
void paintFrame(HWND hwnd) {
    if (IsWindowVisible(hwnd)) platform::gdi::paintNonClient(hwnd, GetAncestor(hwnd, GA_ROOT) == GetActiveWindow());
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

LRESULT WINAPI DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            // The name can be an integer resource id in the form of a pointer; reading that as a
            // string would access an invalid address.
            if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) setWindowTextRecord(hwnd, cs->lpszName);
            return TRUE;
        }
        case WM_SETTEXT:
            setWindowTextRecord(hwnd, reinterpret_cast<LPCSTR>(lParam));
            paintFrame(hwnd);
            return TRUE;
        case WM_GETTEXT: return windowTextRecord(hwnd, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
        case WM_GETTEXTLENGTH: return windowTextLengthRecord(hwnd);
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        // Without this the update region would remain and WM_PAINT would be generated again and
        // again.
        case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
        case WM_NCPAINT:
            paintFrame(hwnd);
            platform::control::paintWindowScrollBars(hwnd);
            return 0;
        case WM_NCACTIVATE:
            // Paints the state given in wParam instead of asking for the active window as
            // paintFrame does, so the sender chooses the look.
            if (IsWindowVisible(hwnd)) platform::gdi::paintNonClient(hwnd, wParam != FALSE);
            return TRUE;
        case WM_ERASEBKGND: return platform::gdi::eraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
        case WM_NCHITTEST: return hitTest(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        case WM_NCLBUTTONDOWN:
            if (wParam == HTCAPTION)
                send(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
            else if (wParam == HTVSCROLL || wParam == HTHSCROLL)
                platform::control::clickWindowScrollBar(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ,
                                                        POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            else if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT)
                send(hwnd, WM_SYSCOMMAND, SC_SIZE + (wParam - HTLEFT + 1), lParam);
            return 0;
        case WM_NCLBUTTONUP:
            // The press on the close button does nothing above; the command is sent when the
            // release reports HTCLOSE.
            if (wParam == HTCLOSE) send(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
            return 0;
        case WM_NCLBUTTONDBLCLK:
            if (wParam == HTCAPTION && (GetWindowLong(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
                send(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
            return 0;
        case WM_RBUTTONUP: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // WM_RBUTTONUP has client coordinates while WM_CONTEXTMENU expects screen coordinates.
            // WM_NCRBUTTONUP already has the latter and passes lParam on as it is.
            ClientToScreen(hwnd, &pt);
            send(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
            return 0;
        }
        case WM_NCRBUTTONUP:
            send(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
            return 0;
        case WM_CONTEXTMENU:
            // wParam stays the same on the way up, so a parent can tell which window was clicked.
            // Only a window without WS_CHILD goes on to the caption test.
            if (HWND parent = parentOfChild(hwnd)) return send(parent, message, wParam, lParam);
            if (showsSystemMenuAt(hwnd, lParam))
                trackSystemMenu(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_MOUSEWHEEL:
            if (HWND parent = parentOfChild(hwnd)) return send(parent, message, wParam, lParam);
            return 0;
        case WM_INITMENUPOPUP:
            if (HIWORD(lParam)) updateSystemMenu(hwnd, reinterpret_cast<HMENU>(wParam));
            return 0;
        case WM_SETCURSOR: return setCursor(hwnd, wParam, lParam);
        case WM_MOUSEACTIVATE:
            // A nonzero answer from the parent overrides the default, which lets it refuse the
            // activation of a window inside it.
            if (HWND parent = parentOfChild(hwnd))
                if (LRESULT answer = send(parent, message, wParam, lParam)) return answer;
            return MA_ACTIVATE;
        case WM_ACTIVATE:
            // The high word is set for a minimized window, which gets no focus.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
            return 0;
        case WM_SYSCOMMAND: return systemCommand(hwnd, wParam, lParam);
        case WM_SYSKEYDOWN:
            // The focus is often in a child, but the command concerns the top-level window. Other
            // system keys, F10 among them, are ignored here.
            if (wParam == VK_F4) send(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_SYSCHAR:
            // Alt+Space: the system menu.
            if (wParam == ' ') send(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, ' ');
            return 0;
        case WM_WINDOWPOSCHANGED: windowPosChanged(hwnd, *reinterpret_cast<WINDOWPOS*>(lParam)); return 0;
        case WM_CANCELMODE:
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        // Here 0 would mean a refusal, so these two cannot be left to the default branch.
        case WM_QUERYENDSESSION:
        case WM_QUERYOPEN: return TRUE;
        default: return 0;
    }
}
