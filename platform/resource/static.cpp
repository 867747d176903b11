// The "Static" class: left, centred and right text, icons and bitmaps
// (STM_SETIMAGE), frames and rectangles; SS_NOTIFY reports clicks.
#include "internal/control.h"
#include "resource/controls.h"

namespace platform::control {
namespace {

// Keeps one image handle with its type and hands both to paintStatic on every WM_PAINT. The image
// comes from a sender through STM_SETIMAGE or STM_SETICON, or from the window text, which is read
// at creation and again after each WM_SETTEXT. Mouse and enable messages reach the parent as
// notifications only under SS_NOTIFY, and messages not handled here fall through to Control.
class Static : public Control {
public:
    Static(HWND hwnd, const CREATESTRUCT& create) : Control(hwnd, create), m_instance(create.hInstance) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_CREATE:
            loadImageFromText();
            return 0;
        case WM_GETDLGCODE: return DLGC_STATIC;
        // HTTRANSPARENT passes the mouse to the window underneath, so a static without SS_NOTIFY
        // never catches clicks meant for it.
        case WM_NCHITTEST: return (style() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
        case STM_SETIMAGE:
        case STM_SETICON: {
            UINT type = message == STM_SETICON ? IMAGE_ICON : static_cast<UINT>(wParam);
            HANDLE image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : lParam);
            // The previous handle goes back to the sender, which can then free it.
            HANDLE old = m_image;
            m_image = image;
            m_imageType = type;
            invalidate();
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETIMAGE:
        case STM_GETICON: return reinterpret_cast<LRESULT>(m_image);
        case WM_LBUTTONDOWN:
            if (style() & SS_NOTIFY) notifyParent(STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (style() & SS_NOTIFY) notifyParent(STN_DBLCLK);
            return 0;
        case WM_ENABLE:
            if (style() & SS_NOTIFY) notifyParent(wParam ? STN_ENABLE : STN_DISABLE);
            invalidate();
            return 0;
        case WM_SETTEXT: {
            // The new text must be stored first, because loadImageFromText reads it back through
            // windowText().
            LRESULT result = DefWindowProc(m_hwnd, message, wParam, lParam);
            loadImageFromText();
            invalidate();
            return result;
        }
        case WM_PAINT:
            paintStatic(*this, m_image, m_imageType);
            return 0;
        case WM_ERASEBKGND: return 1;
        default: break;
        }
        return Control::handle(message, wParam, lParam);
    }

private:
    // An icon or bitmap static names its image in its text ("#123" or a name).
    void loadImageFromText() {
        DWORD type = style() & SS_TYPEMASK;
        if (type != SS_ICON && type != SS_BITMAP) return;
        std::string name = windowText();
        // With no name the current image stays as it is.
        if (name.empty()) return;
        m_imageType = type == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP;
        m_image = LoadImage(m_instance, name.c_str(), m_imageType, 0, 0, 0);
    }

    HINSTANCE m_instance;
    HANDLE m_image = nullptr;
    UINT m_imageType = IMAGE_BITMAP;
};

const ATOM kStaticClass = registerControlClass<Static>("Static");

}  // namespace
}  // namespace platform::control
