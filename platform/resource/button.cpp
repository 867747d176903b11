// The "Button" class: push and default buttons, check boxes (two and three
// states, automatic or not), radio buttons and group boxes.
#include "internal/control.h"
#include "resource/controls.h"

namespace platform::control {
namespace {

// Turns window messages into the state of a button: its check, pressed look, focus and image.
// Mouse and space bar work in two steps, press and release, and a completed press ends in click(),
// as BM_CLICK does; click() updates the automatic types and then tells the parent. WM_PAINT draws
// from the check, pressed and focus fields, so a change to them asks for a repaint. In the message
// switch, break passes the message on to Control::handle, while return ends it here.
class Button : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETDLGCODE: return dialogCode();
        case BM_GETCHECK: return isCheckable() ? m_check : BST_UNCHECKED;
        case BM_SETCHECK:
            setCheck(static_cast<int>(wParam));
            return 0;
        case BM_GETSTATE: return m_check | (m_pushed ? BST_PUSHED : 0) | (m_focused ? BST_FOCUS : 0);
        case BM_SETSTATE:
            setPushed(wParam != 0);
            return 0;
        case BM_SETSTYLE:
            // The low word holds the button's own styles and is replaced, while the window styles
            // above it stay: 0x50010001 with a new style of 0 becomes 0x50010000.
            SetWindowLongPtr(m_hwnd, GWL_STYLE, static_cast<LONG_PTR>((style() & ~0xFFFFu) | LOWORD(wParam)));
            if (LOWORD(lParam)) invalidate();
            return 0;
        case BM_CLICK:
            click();
            return 0;
        case BM_SETIMAGE: {
            // The old image goes back to the caller, and the button frees neither of the two.
            HANDLE old = m_image;
            m_image = reinterpret_cast<HANDLE>(lParam);
            invalidate();
            return reinterpret_cast<LRESULT>(old);
        }
        case BM_GETIMAGE: return reinterpret_cast<LRESULT>(m_image);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (type() == BS_GROUPBOX) break;
            // The capture brings the button-up here even when the mouse is released outside the
            // window.
            SetCapture(m_hwnd);
            if (GetFocus() != m_hwnd) SetFocus(m_hwnd);
            setPushed(true);
            if (message == WM_LBUTTONDBLCLK && (isRadio() || (style() & BS_NOTIFY))) notifyParent(BN_DOUBLECLICKED);
            return 0;
        case WM_LBUTTONUP: {
            if (GetCapture() != m_hwnd) break;
            ReleaseCapture();
            bool wasPushed = m_pushed;
            setPushed(false);
            RECT client;
            GetClientRect(m_hwnd, &client);
            // Signed, since under capture the point may lie left of or above the button: 0xFFFB is
            // -5.
            POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            // A release outside drops the press without a click.
            if (wasPushed && PtInRect(&client, at)) click();
            return 0;
        }
        case WM_KEYDOWN:
            // Repeated key-downs while the bar is held change nothing more, since setPushed
            // ignores an equal value.
            if (wParam == VK_SPACE && type() != BS_GROUPBOX) setPushed(true);
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE && m_pushed) {
                setPushed(false);
                click();
            }
            return 0;
        case WM_SETFOCUS:
            m_focused = true;
            invalidate();
            if (style() & BS_NOTIFY) notifyParent(BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            m_focused = false;
            // Cancels a press in progress, so the key or mouse release that follows does not
            // click.
            if (m_pushed) setPushed(false);
            invalidate();
            if (style() & BS_NOTIFY) notifyParent(BN_KILLFOCUS);
            return 0;
        case WM_ENABLE:
            invalidate();
            return 0;
        case WM_SETTEXT: {
            // The new text is stored first, so that shapeGroupBox runs with it in place.
            LRESULT result = DefWindowProc(m_hwnd, message, wParam, lParam);
            if (type() == BS_GROUPBOX) shapeGroupBox(*this);
            invalidate();
            return result;
        }
        case WM_CREATE:
        case WM_SIZE:
            if (type() == BS_GROUPBOX) shapeGroupBox(*this);
            break;
        case WM_SETFONT: {
            LRESULT result = Control::handle(message, wParam, lParam);
            if (type() == BS_GROUPBOX) shapeGroupBox(*this);
            return result;
        }
        case WM_NCHITTEST:
            // Lets the mouse through to the controls that the group box surrounds.
            if (type() == BS_GROUPBOX) return HTTRANSPARENT;
            break;
        case WM_PAINT:
            paintButton(*this, m_check, m_pushed, m_focused);
            return 0;
        case WM_ERASEBKGND: return 1;
        default: break;
        }
        return Control::handle(message, wParam, lParam);
    }

private:
    DWORD type() const { return style() & BS_TYPEMASK; }
    bool isRadio() const { return type() == BS_RADIOBUTTON || type() == BS_AUTORADIOBUTTON; }
    bool isCheckable() const {
        DWORD t = type();
        return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE || isRadio();
    }

    LRESULT dialogCode() const {
        switch (type()) {
        // The dialog manager reads this code to learn which push button is the default one.
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    }

    void setCheck(int check) {
        DWORD t = type();
        if (!isCheckable()) return;
        // A type with two states cannot hold BST_INDETERMINATE, so it counts as checked.
        if (check == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) check = BST_CHECKED;
        check &= 3;
        if (check != m_check) {
            m_check = check;
            invalidate();
        }
    }

    void setPushed(bool pushed) {
        if (pushed != m_pushed) {
            m_pushed = pushed;
            invalidate();
        }
    }

    // What a click does: automatic types change their own state, then the
    // parent hears BN_CLICKED.
    void click() {
        if (!IsWindowEnabled(m_hwnd) || type() == BS_GROUPBOX) return;
        switch (type()) {
        case BS_AUTOCHECKBOX: setCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
        // Goes from unchecked to checked to indeterminate and back: 0, 1, 2, 0.
        case BS_AUTO3STATE: setCheck((m_check + 1) % 3); break;
        case BS_AUTORADIOBUTTON:
            setCheck(BST_CHECKED);
            uncheckGroupSiblings(m_hwnd);
            break;
        default: break;
        }
        // Comes last, so a parent that sends BM_GETCHECK from its handler gets the new state.
        notifyParent(BN_CLICKED);
    }

    int m_check = BST_UNCHECKED;
    bool m_pushed = false;
    bool m_focused = false;
    HANDLE m_image = nullptr;
};

const ATOM kButtonClass = registerControlClass<Button>("Button");

}  // namespace

void uncheckGroupSiblings(HWND radio) {
    for (HWND other : groupOf(radio)) {
        // Touches the other automatic radio buttons of the group. BM_SETCHECK does not go through
        // click(), so they send no BN_CLICKED.
        if (other != radio && (GetWindowLongPtr(other, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

}  // namespace platform::control
