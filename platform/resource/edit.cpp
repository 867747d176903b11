// The "Edit" class: single- and multi-line text with a selection, typing on
// WM_CHAR and WM_KEYDOWN, password, read-only, number-only and case styles,
// a text limit, line scrolling, and EN_UPDATE/EN_CHANGE after each change.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "internal/control.h"
#include "resource/controls.h"

namespace platform::control {
namespace {

// Keeps an edit control's text in one string with an anchor and a caret offset, and answers window
// messages from them. Typing, deleting and EM_REPLACESEL all end in replace, which applies the
// limit, updates the window text and repaints; replaceSelection then notifies the parent if the
// text changed. WM_SETTEXT sets the string directly and so bypasses the limit. Line questions,
// scrolling and painting rest on the cached line starts, which have to be invalidated whenever the
// text, size or font changes.
constexpr size_t kDefaultLimit = 32767;

// Both selection offsets stay within 0 and the text's length, but the caret may lie before the
// anchor. Code that needs an ordered range goes through selectionStart and selectionEnd.
class Edit : public Control {
public:
    Edit(HWND hwnd, const CREATESTRUCT& create) : Control(hwnd, create) {
        if (create.lpszName) m_text = create.lpszName;
        m_passwordChar = (create.style & ES_PASSWORD) ? '*' : 0;
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_CREATE:
            syncWindowText();
            return 0;
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            // Multi-line edits take every key but Esc, Tab (Ctrl+Tab types
            // one) and Enter, which they take only with ES_WANTRETURN.
            auto* msg = reinterpret_cast<const MSG*>(lParam);
            // A query may come without a message, in which case a multi-line edit claims all keys.
            // GetKeyState is negative while a key is down, so >= 0 means that Ctrl is up.
            bool dialogKey = msg && msg->message == WM_KEYDOWN &&
                             (msg->wParam == VK_ESCAPE || (msg->wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0) ||
                              (msg->wParam == VK_RETURN && !(style() & ES_WANTRETURN)));
            if (multiline() && !dialogKey) code |= DLGC_WANTALLKEYS;
            return code;
        }
        case WM_SETTEXT:
            m_text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            // The old offsets could lie beyond the new text, so they are reset before anything
            // repaints or notifies.
            m_start = m_end = 0;
            m_firstLine = 0;
            m_modified = false;
            syncWindowText();
            refresh();
            // Single-line edits report a set text as a change; multi-line ones do not.
            if (!multiline()) changed();
            return TRUE;
        case WM_GETTEXT: {
            // wParam counts the terminator too: a size of 5 on "abcdef" copies four characters and
            // a null and returns 4. A size of 0 must leave here, or the subtraction below would
            // wrap.
            if (wParam == 0 || !lParam) return 0;
            size_t count = std::min(m_text.size(), static_cast<size_t>(wParam) - 1);
            std::memcpy(reinterpret_cast<char*>(lParam), m_text.data(), count);
            reinterpret_cast<char*>(lParam)[count] = '\0';
            return static_cast<LRESULT>(count);
        }
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(m_text.size());
        case EM_GETSEL: {
            DWORD start = static_cast<DWORD>(selectionStart()), end = static_cast<DWORD>(selectionEnd());
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
            // The packed result has 16 bits for each end and stops at 0xFFFF; callers with longer
            // text need the pointers.
            return MAKELONG(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
        }
        case EM_SETSEL: setSelection(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
        case EM_REPLACESEL:
            // Read-only is not checked here, so a program can still change text that the user
            // cannot.
            replaceSelection(lParam ? reinterpret_cast<const char*>(lParam) : "");
            return 0;
        case EM_LIMITTEXT:
            // Zero asks for the largest limit. Lowering the limit leaves existing text alone and
            // only restricts later insertions.
            m_limit = wParam ? static_cast<size_t>(wParam) : (multiline() ? 0xFFFFFFFFu : 0x7FFFFFFEu);
            return 0;
        case EM_GETLIMITTEXT: return static_cast<LRESULT>(m_limit);
        case EM_GETMODIFY: return m_modified;
        case EM_SETMODIFY: m_modified = wParam != 0; return 0;
        case EM_SETREADONLY: {
            DWORD s = style();
            // readOnly() reads the window style, so changing the style is all that is needed to
            // switch typing on or off.
            SetWindowLongPtr(m_hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? (s | ES_READONLY) : (s & ~ES_READONLY)));
            refresh();
            return TRUE;
        }
        case EM_SETPASSWORDCHAR: m_passwordChar = static_cast<char>(wParam); refresh(); return 0;
        case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(m_passwordChar);
        case EM_CANUNDO:
        case EM_UNDO: return FALSE;
        case EM_EMPTYUNDOBUFFER: return 0;
        case EM_GETLINECOUNT: return static_cast<LRESULT>(lineStarts().size());
        case EM_LINEINDEX: {
            const auto& starts = lineStarts();
            int line = static_cast<int>(static_cast<INT_PTR>(wParam));
            // Line -1 stands for the line that holds the end of the selection.
            if (line == -1) line = lineOf(selectionEnd());
            return line >= 0 && line < static_cast<int>(starts.size()) ? static_cast<LRESULT>(starts[line]) : -1;
        }
        case EM_LINEFROMCHAR: {
            auto at = static_cast<INT_PTR>(wParam);
            return lineOf(at < 0 ? selectionStart() : static_cast<size_t>(at));
        }
        case EM_LINELENGTH: {
            auto at = static_cast<INT_PTR>(wParam);
            const auto& starts = lineStarts();
            size_t line = static_cast<size_t>(lineOf(at < 0 ? selectionStart() : static_cast<size_t>(at)));
            return static_cast<LRESULT>(lineEnd(starts, line) - starts[line]);
        }
        case EM_GETLINE: {
            const auto& starts = lineStarts();
            if (wParam >= starts.size() || !lParam) return 0;
            auto* buffer = reinterpret_cast<char*>(lParam);
            // The caller puts the buffer's capacity in its first two bytes, low byte first: 0x50,
            // 0x00 means 80 characters. It has to be read before the copy overwrites it. No
            // terminator is added, so the caller relies on the returned length.
            size_t room = static_cast<uint8_t>(buffer[0]) | (static_cast<uint8_t>(buffer[1]) << 8);
            size_t length = std::min(lineEnd(starts, wParam) - starts[wParam], room);
            std::memcpy(buffer, m_text.data() + starts[wParam], length);
            return static_cast<LRESULT>(length);
        }
        case EM_GETFIRSTVISIBLELINE: return multiline() ? m_firstLine : 0;
        case EM_LINESCROLL:
            if (!multiline()) return FALSE;
            scrollTo(m_firstLine + static_cast<int>(lParam));
            return TRUE;
        case EM_SCROLLCARET:
            scrollCaretIntoView();
            return TRUE;
        case WM_VSCROLL:
            if (multiline()) scrollTo(scrolledRow(wParam, m_firstLine, visibleLines(), lineCount()));
            return 0;
        case WM_MOUSEWHEEL:
            // One notch of 120 scrolls up three lines, and -240 scrolls down six. The division
            // comes first, so a delta smaller than a notch does nothing.
            if (multiline()) scrollTo(m_firstLine - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
            return 0;
        case WM_SIZE:
        case WM_SETFONT: {
            // Wrapping depends on the client width and the font. The refresh comes after the base
            // class has handled the message, so the lines are not measured too early.
            m_linesValid = false;
            const LRESULT result = Control::handle(message, wParam, lParam);
            refresh();
            return result;
        }
        case WM_CLEAR:
            // With nothing selected, replace finds nothing to do and the parent hears nothing.
            if (!readOnly()) replaceSelection("");
            return 0;
        case WM_CHAR:
            typeCharacter(static_cast<char>(wParam));
            if (multiline()) scrollCaretIntoView();
            return 0;
        case WM_KEYDOWN:
            keyDown(wParam);
            if (multiline()) scrollCaretIntoView();
            return 0;
        case WM_LBUTTONDOWN:
            SetFocus(m_hwnd);
            return 0;
        case WM_SETFOCUS:
            notifyParent(EN_SETFOCUS);
            refresh();
            return 0;
        case WM_KILLFOCUS:
            notifyParent(EN_KILLFOCUS);
            refresh();
            return 0;
        case WM_PAINT: {
            // The paint data points into this object's text and line cache, so it must not outlive
            // the call or a change of text.
            EditPaint paint{&m_text, &lineStarts(), m_passwordChar, selectionStart(), selectionEnd(), m_firstLine,
                            multiline(), GetFocus() == m_hwnd};
            paintEdit(*this, paint);
            return 0;
        }
        // Nonzero tells the system that the background needs no further erasing.
        case WM_ERASEBKGND: return 1;
        default: break;
        }
        return Control::handle(message, wParam, lParam);
    }

private:
    bool multiline() const { return (style() & ES_MULTILINE) != 0; }
    bool readOnly() const { return (style() & ES_READONLY) != 0; }
    size_t selectionStart() const { return std::min(m_start, m_end); }
    size_t selectionEnd() const { return std::max(m_start, m_end); }

    void syncWindowText() {
        m_linesValid = false;
        // This calls DefWindowProc directly, because sending WM_SETTEXT to the window would come
        // back to handle and reset the selection.
        DefWindowProc(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_text.c_str()));
    }

    void changed() {
        notifyParent(EN_UPDATE);
        notifyParent(EN_CHANGE);
    }

    // (start, -1) selects to the end; start -1 drops the selection.
    void setSelection(int start, int end) {
        // Offsets beyond the text are clamped: on five characters, (2, 99) selects from 2 to 5.
        // The ends are not swapped, so (4, 1) leaves the caret before the anchor.
        size_t length = m_text.size();
        if (start == -1) {
            m_start = m_end;
        } else {
            m_start = std::min(static_cast<size_t>(std::max(start, 0)), length);
            m_end = end < 0 ? length : std::min(static_cast<size_t>(end), length);
        }
        refresh();
    }

    // Replaces the selection, keeping within the limit; true when text changed.
    bool replace(std::string text) {
        if (multiline()) {
            // Lone line feeds become the CR LF pairs multi-line text keeps.
            std::string normalized;
            for (size_t i = 0; i < text.size(); ++i) {
                // The test looks at the original text, so "a\nb" becomes "a\r\nb" while an
                // existing pair stays as it is.
                if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) normalized += '\r';
                normalized += text[i];
            }
            text = normalized;
        }
        size_t start = selectionStart(), end = selectionEnd();
        // The selected characters make room for new ones. With limit 10, eight characters and
        // three selected, five are kept and five more fit, so an insertion of seven is cut to
        // five. If the kept text already exceeds the limit, the room is 0 instead of wrapping
        // around.
        size_t kept = m_text.size() - (end - start);
        size_t room = m_limit > kept ? m_limit - kept : 0;
        bool truncated = text.size() > room;
        if (truncated) text.resize(room);
        // Nothing to insert and nothing to delete leaves the modified flag alone, but a refused
        // insertion is still reported.
        if (text.empty() && start == end) {
            if (truncated) notifyParent(EN_MAXTEXT);
            return false;
        }
        m_text.replace(start, end - start, text);
        // The caret lands behind the inserted text with no selection. This comes before the sync
        // and the refresh, which would otherwise work with offsets from the old text.
        m_start = m_end = start + text.size();
        m_modified = true;
        syncWindowText();
        refresh();
        // The parent is told last, when text, offsets and window text agree again.
        if (truncated) notifyParent(EN_MAXTEXT);
        return true;
    }

    void replaceSelection(const std::string& text) {
        if (replace(text)) changed();
    }

    void typeCharacter(char c) {
        if (readOnly()) return;
        auto u = static_cast<unsigned char>(c);
        if (c == '\b') {
            // Without a selection, Backspace first selects the character before the caret, so that
            // one deletion path serves both cases. At offset 0 the selection stays empty and
            // nothing changes.
            if (m_start == m_end && m_start > 0) m_start = m_end - 1;
            replaceSelection("");
        } else if (c == '\r') {
            if (multiline()) replaceSelection("\r\n");
        } else if (u == 1) {  // Ctrl+A
            setSelection(0, -1);
        } else if (u >= 0x20 || c == '\t') {
            if (c == '\t' && !multiline()) return;
            // The digit and case styles act only on typed characters; text from WM_SETTEXT or
            // EM_REPLACESEL is taken as it is.
            if ((style() & ES_NUMBER) && !std::isdigit(u)) {
                MessageBeep(0);
                return;
            }
            // The unsigned value is passed because a negative char is not a valid argument for
            // toupper.
            if (style() & ES_UPPERCASE) c = static_cast<char>(std::toupper(u));
            if (style() & ES_LOWERCASE) c = static_cast<char>(std::tolower(u));
            replaceSelection(std::string(1, c));
        }
    }

    // Navigation works on a local caret that is stored at the end, while Delete and unhandled keys
    // return early.
    void keyDown(WPARAM key) {
        bool shift = GetKeyState(VK_SHIFT) < 0;
        size_t caret = m_end;
        size_t length = m_text.size();
        const auto& starts = lineStarts();
        size_t line = static_cast<size_t>(lineOf(caret));
        switch (key) {
        case VK_LEFT: caret = caret > 0 ? caret - 1 : 0; break;
        case VK_RIGHT: caret = std::min(caret + 1, length); break;
        case VK_HOME: caret = starts[line]; break;
        case VK_END: caret = lineEnd(starts, line); break;
        case VK_UP:
        case VK_DOWN: {
            if (!multiline()) return;
            // The column is counted in characters, not pixels. With lines starting at 0 and 12, Up
            // from offset 20 has column 8 and goes to offset 8, or to the end of the first line if
            // that is shorter.
            size_t column = caret - starts[line];
            size_t target = key == VK_UP ? (line > 0 ? line - 1 : 0) : std::min(line + 1, starts.size() - 1);
            caret = std::min(starts[target] + column, lineEnd(starts, target));
            break;
        }
        case VK_DELETE:
            if (readOnly()) return;
            // Like Backspace, Delete turns a bare caret into a one-character selection; at the end
            // of the text it does nothing.
            if (m_start == m_end && m_end < length) m_end = m_end + 1;
            replaceSelection("");
            return;
        default: return;
        }
        // Keep CR LF pairs whole.
        if (caret > 0 && caret < length && m_text[caret - 1] == '\r' && m_text[caret] == '\n')
            caret = key == VK_LEFT ? caret - 1 : caret + 1;
        m_end = caret;
        // With Shift the anchor stays, so the selection grows or shrinks; without it, the
        // selection collapses onto the caret.
        if (!shift) m_start = caret;
        refresh();
    }

    // Display lines, kept until the text, the size or the font changes.
    // Multi-line edits without ES_AUTOHSCROLL wrap words at the client width.
    const std::vector<size_t>& lineStarts() const {
        if (!m_linesValid) {
            RECT client;
            GetClientRect(m_hwnd, &client);
            // Width 0 is passed for edits that do not wrap, so a wrapping edit in a very narrow
            // window still gets at least 1.
            int width = multiline() && !(style() & ES_AUTOHSCROLL) ? std::max(static_cast<int>(client.right) - 4, 1) : 0;
            // The returned reference is to this cache, whose contents are replaced by the next
            // rebuild; do not hold it across a change of text.
            m_lines = wrapLines(*this, m_text, multiline(), width);
            m_linesValid = true;
        }
        return m_lines;
    }

    size_t lineEnd(const std::vector<size_t>& starts, size_t line) const { return lineEndOf(m_text, starts, line); }

    int lineOf(size_t offset) const {
        const auto& starts = lineStarts();
        return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    }

    int visibleLines() const {
        RECT client;
        GetClientRect(m_hwnd, &client);
        // At least one line counts as visible, even when the window is lower than a line.
        return std::max(1, static_cast<int>(client.bottom - client.top) / lineHeight(*this));
    }

    void scrollCaretIntoView() {
        int line = lineOf(m_end);
        int rows = visibleLines();
        if (line < m_firstLine) scrollTo(line);
        else if (line >= m_firstLine + rows) scrollTo(line - rows + 1);
    }

    int lineCount() const { return static_cast<int>(lineStarts().size()); }

    // Repaints and keeps a multi-line edit's own bar on its lines.
    void refresh() const {
        // The bar gets the current m_firstLine, so callers have to update that before they
        // refresh.
        if (multiline()) syncVerticalBar(*this, lineCount(), visibleLines(), m_firstLine);
        invalidate();
    }

    void scrollTo(int line) {
        int last = lineCount() - 1;
        // The last line may become the top one, so scrolling can leave empty rows below the text.
        line = std::max(0, std::min(line, last));
        if (line != m_firstLine) {
            m_firstLine = line;
            refresh();
        }
    }

    std::string m_text;
    size_t m_start = 0;  // the selection's anchor
    size_t m_end = 0;    // the caret
    size_t m_limit = kDefaultLimit;
    int m_firstLine = 0;
    // Mutable, because const queries fill the cache on demand; read it through lineStarts, which
    // checks its flag.
    mutable std::vector<size_t> m_lines;
    mutable bool m_linesValid = false;
    bool m_modified = false;
    char m_passwordChar = 0;
};

// The class is registered as a side effect of initializing this constant.
const ATOM kEditClass = registerControlClass<Edit>("Edit", CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM);

}  // namespace
}  // namespace platform::control
