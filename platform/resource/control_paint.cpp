// Painting of the standard controls: plain, legible, in system colours and
// the control's font, on the brush the parent answers WM_CTLCOLOR* with.
#include <algorithm>

#include "resource/controls.h"

namespace platform::control {
namespace {

// A control that was never given a font draws and measures with the stock GUI font, which needs no
// deleting.
HFONT fontOf(const Control& control) {
    return control.font() ? control.font() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// BeginPaint with the control's font, transparent text and the background
// brush from the parent (WM_CTLCOLOR*), falling back to a system colour.
class PaintScope {
public:
    // Font and colours are set before the parent is asked, so its WM_CTLCOLOR* handler receives a
    // prepared DC and can change them. The painters depend on this order and on the scope living
    // until their last drawing call.
    PaintScope(const Control& control, UINT colorMessage, int fallbackColor) : m_hwnd(control.hwnd()) {
        m_dc = BeginPaint(m_hwnd, &m_paint);
        m_oldFont = SelectObject(m_dc, fontOf(control));
        SetTextColor(m_dc, GetSysColor(IsWindowEnabled(m_hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        SetBkColor(m_dc, GetSysColor(fallbackColor));
        HWND parent = GetParent(m_hwnd);
        m_brush = parent ? reinterpret_cast<HBRUSH>(SendMessage(parent, colorMessage, reinterpret_cast<WPARAM>(m_dc),
                                                                reinterpret_cast<LPARAM>(m_hwnd)))
                         : nullptr;
        // No parent, or a null answer, means the system colour. System brushes are shared and must
        // not be deleted, and the parent's brush is not deleted here either.
        if (!m_brush) m_brush = GetSysColorBrush(fallbackColor);
        // Repeated after the parent's answer so that a disabled control stays grey whatever text
        // colour the parent chose.
        if (!IsWindowEnabled(m_hwnd)) SetTextColor(m_dc, GetSysColor(COLOR_GRAYTEXT));
        SetBkMode(m_dc, TRANSPARENT);
        GetClientRect(m_hwnd, &m_client);
    }
    ~PaintScope() {
        // The original font goes back before EndPaint gives up the DC. Running in the destructor,
        // this also covers the early returns in the painters.
        SelectObject(m_dc, m_oldFont);
        EndPaint(m_hwnd, &m_paint);
    }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC dc() const { return m_dc; }
    HBRUSH brush() const { return m_brush; }
    const RECT& client() const { return m_client; }
    void fill(const RECT& rect, HBRUSH brush) const { FillRect(m_dc, &rect, brush); }
    void fillBackground() const { FillRect(m_dc, &m_client, m_brush); }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_paint{};
    HDC m_dc;
    HGDIOBJ m_oldFont;
    HBRUSH m_brush;
    RECT m_client{};
};

void frame(HDC dc, const RECT& r, int color) {
    FrameRect(dc, &r, GetSysColorBrush(color));
}

// Shaped to be ORed into a DrawText format: without the style bit, an ampersand marks the next
// character as a mnemonic.
UINT prefixFlag(DWORD style, DWORD noPrefixBit) {
    return (style & noPrefixBit) ? DT_NOPREFIX : 0;
}

}  // namespace

// LineTo leaves out its end point, so callers pass one pixel beyond the last they want: x from 2
// to 5 on one row paints 2, 3 and 4. The pen is deselected before it is deleted, as GDI requires.
void drawLine(HDC dc, int x1, int y1, int x2, int y2, int color) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(color));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void drawEdge(HDC dc, const RECT& r, bool sunken) {
    // These stand for the top-left and bottom-right sides. Sunken puts the shadow at the top left
    // and the highlight at the bottom right, which reverses the apparent light.
    int light = sunken ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
    int dark = sunken ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW;
    drawLine(dc, r.left, r.bottom - 1, r.left, r.top, light);
    drawLine(dc, r.left, r.top, r.right - 1, r.top, light);
    drawLine(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, dark);
    // Ends at left - 1 because the end point is not drawn. For a 10 by 10 rectangle at the origin
    // this paints x from 9 down to 0, overwriting the corner pixel where the left line began.
    drawLine(dc, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1, dark);
}

void drawArrow(HDC dc, const RECT& button, Direction toward, int color) {
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    // The arrow takes at most a third of either side and no more than four rows, but at least one.
    // A 17 by 17 button gives min(4, 5, 5) = 4 rows, 7, 5, 3 and 1 pixels wide.
    const int rows = std::max(1, std::min({4, (button.right - button.left) / 3, (button.bottom - button.top) / 3}));
    for (int i = 0; i < rows; ++i) {
        // Row i from the triangle's base, which is 2 * rows - 1 pixels wide.
        const int half = rows - 1 - i;
        // Centres the rows on the middle of the button: four rows sit at -2, -1, 0 and 1. Up and
        // Left subtract this offset, which mirrors the triangle.
        const int at = i - rows / 2;
        switch (toward) {
        case Direction::Down: drawLine(dc, cx - half, cy + at, cx + half + 1, cy + at, color); break;
        case Direction::Up: drawLine(dc, cx - half, cy - at, cx + half + 1, cy - at, color); break;
        case Direction::Right: drawLine(dc, cx + at, cy - half, cx + at, cy + half + 1, color); break;
        case Direction::Left: drawLine(dc, cx - at, cy - half, cx - at, cy + half + 1, color); break;
        }
    }
}

// The same two strokes are drawn twice, one pixel apart, to thicken the mark. The offsets are
// fixed and suit the 13-pixel box of paintButton.
void drawCheckMark(HDC dc, const RECT& box, int color) {
    drawLine(dc, box.left + 3, box.top + 6, box.left + 5, box.top + 9, color);
    drawLine(dc, box.left + 5, box.top + 9, box.left + 10, box.top + 3, color);
    drawLine(dc, box.left + 3, box.top + 5, box.left + 5, box.top + 8, color);
    drawLine(dc, box.left + 5, box.top + 8, box.left + 10, box.top + 2, color);
}

// Shared by shapeGroupBox and paintButton so that the window region and the drawing agree. A
// memory DC does the measuring, so it also works outside WM_PAINT.
GroupBoxLayout groupBoxLayout(const Control& box) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, fontOf(box));
    const std::string text = box.windowText();
    SIZE extent{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    DeleteDC(dc);
    RECT client;
    GetClientRect(box.hwnd(), &client);
    GroupBoxLayout layout;
    // The top line runs through the middle of the caption: a text height of 16 puts it 8 pixels
    // down.
    layout.frame = RECT{client.left, client.top + metrics.tmHeight / 2, client.right, client.bottom};
    // The label is four pixels wider than the text, so centred drawing leaves about two on each
    // side.
    if (!text.empty()) layout.label = RECT{client.left + 8, client.top, client.left + 12 + extent.cx, metrics.tmHeight};
    return layout;
}

// Cuts the window down to a two-pixel ring plus the caption. The middle is no longer part of the
// window, so painting and clicks there reach what lies beneath. The region depends on size, font
// and text, and has to be rebuilt when one of them changes.
void shapeGroupBox(const Control& box) {
    const GroupBoxLayout layout = groupBoxLayout(box);
    const RECT& f = layout.frame;
    HRGN shape = CreateRectRgn(f.left, f.top, f.right, f.bottom);
    HRGN inside = CreateRectRgn(f.left + 2, f.top + 2, f.right - 2, f.bottom - 2);
    CombineRgn(shape, shape, inside, RGN_DIFF);
    DeleteObject(inside);
    if (!IsRectEmpty(&layout.label)) {
        HRGN label = CreateRectRgnIndirect(&layout.label);
        // Added after the ring is cut, because the lower half of the caption reaches into the
        // hole.
        CombineRgn(shape, shape, label, RGN_OR);
        DeleteObject(label);
    }
    // Once this succeeds the system owns the region, so it must not be deleted or used here
    // afterwards.
    SetWindowRgn(box.hwnd(), shape, TRUE);
}

int lineHeight(const Control& control) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, fontOf(control));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Never below one, so callers can divide by the height or step by it.
    return std::max(static_cast<int>(metrics.tmHeight), 1);
}

// The type bits choose between group box, push button and the box-with-label look. The push-like
// style bit sends a check box or radio button through the push button branch, with its check state
// shown as a sunken edge.
void paintButton(const Control& button, int check, bool pushed, bool focused) {
    PaintScope paint(button, WM_CTLCOLORBTN, COLOR_BTNFACE);
    HDC dc = paint.dc();
    RECT r = paint.client();
    DWORD style = button.style();
    DWORD type = style & BS_TYPEMASK;
    std::string text = button.windowText();
    paint.fillBackground();
    if (type == BS_GROUPBOX) {
        // An etched frame: a shadow line with a highlight line inside it.
        const GroupBoxLayout layout = groupBoxLayout(button);
        RECT shadow = layout.frame;
        // One pixel is given up on the right and bottom so that the highlight, shifted by one,
        // still ends inside the frame. Together they fill the two-pixel ring left by
        // shapeGroupBox.
        shadow.right -= 1;
        shadow.bottom -= 1;
        RECT highlight = shadow;
        OffsetRect(&highlight, 1, 1);
        frame(dc, highlight, COLOR_BTNHIGHLIGHT);
        // Drawn second, so the shadow wins at the two pixels where the frames cross.
        frame(dc, shadow, COLOR_BTNSHADOW);
        if (!IsRectEmpty(&layout.label)) {
            // Wipes out the stretch of frame line that runs behind the caption.
            paint.fill(layout.label, paint.brush());
            RECT label = layout.label;
            DrawText(dc, text.c_str(), -1, &label, DT_CENTER | DT_SINGLELINE);
        }
        return;
    }
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE)) {
        RECT face = r;
        // The default button gets an outer border, and its face shrinks by one pixel to make room.
        if (type == BS_DEFPUSHBUTTON) {
            frame(dc, face, COLOR_WINDOWFRAME);
            InflateRect(&face, -1, -1);
        }
        drawEdge(dc, face, pushed || check == BST_CHECKED);
        RECT label = face;
        // Only a press moves the label; a checked push-like button looks sunken but keeps its text
        // in place.
        if (pushed) OffsetRect(&label, 1, 1);
        DrawText(dc, text.c_str(), -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (focused) {
            InflateRect(&face, -3, -3);
            DrawFocusRect(dc, &face);
        }
        return;
    }
    // Check boxes and radio buttons: a 13-pixel box, then the label.
    const int size = 13;
    bool textLeft = (style & BS_LEFTTEXT) != 0;
    int boxLeft = textLeft ? r.right - size : r.left;
    // Centres the box vertically: in a client 20 high, top is 7 / 2 = 3 and bottom is 33 / 2 = 16,
    // which keeps the 13 pixels.
    RECT box{boxLeft, (r.top + r.bottom - size) / 2, boxLeft + size, (r.top + r.bottom + size) / 2};
    bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    // While pressed, the box takes the face colour as feedback, before the check state has to
    // change.
    HBRUSH window = GetSysColorBrush(pushed ? COLOR_BTNFACE : COLOR_WINDOW);
    if (radio) {
        HGDIOBJ oldBrush = SelectObject(dc, window);
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        if (check == BST_CHECKED) {
            SelectObject(dc, GetSysColorBrush(COLOR_WINDOWTEXT));
            // Four pixels in from each side of the 13-pixel circle leaves a dot of five.
            Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
        }
        SelectObject(dc, oldBrush);
    } else {
        paint.fill(box, window);
        frame(dc, box, COLOR_BTNSHADOW);
        if (check != BST_UNCHECKED) {
            // The third state uses the same mark in grey, so it differs from both checked and
            // unchecked.
            drawCheckMark(dc, box, check == BST_INDETERMINATE ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
        }
    }
    // The label takes the space on the other side of the box, with a gap of four pixels.
    RECT label = textLeft ? RECT{r.left, r.top, boxLeft - 4, r.bottom} : RECT{box.right + 4, r.top, r.right, r.bottom};
    DrawText(dc, text.c_str(), -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (focused) {
        SIZE extent{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        // The focus rectangle hugs the measured text with a pixel around it, instead of covering
        // the whole label area.
        RECT focus{label.left - 1, (r.top + r.bottom - extent.cy) / 2 - 1, label.left + extent.cx + 1,
                   (r.top + r.bottom + extent.cy) / 2 + 1};
        DrawFocusRect(dc, &focus);
    }
}

// Rectangles, frames and etched lines return from the switch without text. The frame and line
// types also leave the background unpainted; the types that break out share the text code below.
void paintStatic(const Control& label, HANDLE image, UINT imageType) {
    PaintScope paint(label, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    HDC dc = paint.dc();
    const RECT& r = paint.client();
    DWORD style = label.style();
    DWORD type = style & SS_TYPEMASK;
    switch (type) {
    case SS_ICON:
    case SS_BITMAP:
        paint.fillBackground();
        // An image control with nothing set yet still has its background painted.
        if (!image) return;
        if (imageType == IMAGE_BITMAP) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, image);
            BITMAP info{};
            GetObject(image, sizeof info, &info);
            // Copied at its own size from the top left, without scaling; whatever exceeds the
            // client area is clipped.
            BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
            // The bitmap must leave the memory DC before that goes away, because a bitmap can be
            // selected into only one DC at a time.
            SelectObject(memory, old);
            DeleteDC(memory);
        } else {
            DrawIcon(dc, 0, 0, static_cast<HICON>(image));
        }
        return;
    case SS_BLACKRECT: paint.fill(r, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: paint.fill(r, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: paint.fill(r, GetSysColorBrush(COLOR_WINDOW)); return;
    case SS_BLACKFRAME: frame(dc, r, COLOR_WINDOWFRAME); return;
    case SS_GRAYFRAME: frame(dc, r, COLOR_BTNSHADOW); return;
    case SS_WHITEFRAME: frame(dc, r, COLOR_WINDOW); return;
    case SS_ETCHEDHORZ: drawLine(dc, r.left, r.top, r.right, r.top, COLOR_BTNSHADOW); return;
    case SS_ETCHEDVERT: drawLine(dc, r.left, r.top, r.left, r.bottom, COLOR_BTNSHADOW); return;
    case SS_ETCHEDFRAME: drawEdge(dc, r, true); return;
    default: break;
    }
    paint.fillBackground();
    std::string text = label.windowText();
    UINT format = prefixFlag(style, SS_NOPREFIX) | ((style & SS_ENDELLIPSIS) ? DT_END_ELLIPSIS : 0);
    // Left, centred and right text wraps at words; the remaining types stay on a single line.
    if (type == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_LEFT) format |= DT_LEFT | DT_WORDBREAK;
    else format |= DT_LEFT | DT_SINGLELINE;
    // DT_VCENTER works only together with DT_SINGLELINE, so vertical centring gives up word
    // wrapping.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    RECT area = r;
    DrawText(dc, text.c_str(), -1, &area, format | DT_EXPANDTABS);
}

// Draws from the first visible item down to the bottom edge, including a last row that is only
// partly in view. Rows below the items keep the background.
void paintList(const Control& list, const ListPaint& p) {
    PaintScope paint(list, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
    HDC dc = paint.dc();
    const RECT& r = paint.client();
    paint.fillBackground();
    bool usesTabs = (list.style() & LBS_USETABSTOPS) != 0;
    for (int i = p.top, y = r.top; i < p.items->count() && y < r.bottom; ++i, y += p.itemHeight) {
        RECT row{r.left, y, r.right, y + p.itemHeight};
        // A current value of -2 means each item carries its own selected flag, as with multiple
        // selection; otherwise current is the index of the one selected row.
        bool selected = p.current == -2 ? (*p.items)[i].selected : i == p.current;
        if (selected) {
            paint.fill(row, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            // Set again for each unselected row, since a selected row before it leaves the
            // highlight's text colour in the DC.
            SetTextColor(dc, GetSysColor(IsWindowEnabled(list.hwnd()) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        }
        RECT text{row.left + 2, row.top, row.right, row.bottom};
        DrawText(dc, (*p.items)[i].text.c_str(), -1, &text,
                 DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (usesTabs ? DT_EXPANDTABS : 0));
        // The caret row is marked whether or not it is selected, because the two can differ when
        // items carry their own flags.
        if (p.focused && i == p.caret) DrawFocusRect(dc, &row);
    }
}

// Returns the offset at which each displayed line starts, beginning with 0 even for empty text.
// "ab\ncd" gives {0, 3}, and "ab\n" also gives {0, 3}, the second line being empty. A single-line
// edit is one line whatever it contains.
std::vector<size_t> wrapLines(const Control& edit, const std::string& text, bool multiline, int wrapWidth) {
    std::vector<size_t> starts{0};
    if (!multiline) return starts;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, fontOf(edit));
    auto fits = [&](size_t from, size_t to) {
        SIZE extent{};
        GetTextExtentPoint32(dc, text.c_str() + from, static_cast<int>(to - from), &extent);
        return extent.cx <= wrapWidth;
    };
    size_t lineStart = 0;
    // Runs one step past the last character so that a final line without a newline is wrapped too.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') continue;
        // The carriage return of a "\r\n" pair is left out of the measured line, so it cannot
        // cause a wrap.
        size_t lineEnd = i > lineStart && text[i - 1] == '\r' ? i - 1 : i;
        // Greedy wrapping: as many whole words as fit, a word longer than the
        // width broken where it must be.
        size_t from = lineStart;
        // A width of zero or less turns wrapping off, leaving only the line breaks in the text.
        while (wrapWidth > 0 && !fits(from, lineEnd)) {
            size_t cut = from;
            for (size_t space = text.find(' ', from); space != std::string::npos && space < lineEnd;
                 space = text.find(' ', space + 1)) {
                if (!fits(from, space)) break;
                // The space stays at the end of the upper line and is not measured. With room for
                // eight equal characters, "one two three" moves the cut to 4, then 8, so the next
                // line starts at "three".
                cut = space + 1;
            }
            if (cut == from) {
                // No space allowed a cut, so the word is split. Taking at least one character,
                // even one wider than the line, is what keeps the outer loop moving.
                cut = from + 1;
                while (cut < lineEnd && fits(from, cut + 1)) ++cut;
            }
            starts.push_back(cut);
            from = cut;
        }
        if (i < text.size()) starts.push_back(i + 1);
        lineStart = i + 1;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return starts;
}

size_t lineEndOf(const std::string& text, const std::vector<size_t>& starts, size_t line) {
    size_t end = line + 1 < starts.size() ? starts[line + 1] : text.size();
    if (end > starts[line] && text[end - 1] == '\n') {
        --end;
        if (end > starts[line] && text[end - 1] == '\r') --end;
    }
    return end;
}

void paintEdit(const Control& edit, const EditPaint& p) {
    // Read-only and disabled edits ask the parent with the static control's message and fall back
    // to the button face colour.
    bool plain = !(edit.style() & ES_READONLY) && IsWindowEnabled(edit.hwnd());
    PaintScope paint(edit, plain ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, plain ? COLOR_WINDOW : COLOR_BTNFACE);
    HDC dc = paint.dc();
    const RECT& r = paint.client();
    paint.fillBackground();
    // One mask character replaces each byte, so selection and line offsets into the real text stay
    // valid for the shown text.
    std::string shown = p.passwordChar ? std::string(p.text->size(), p.passwordChar) : *p.text;
    int height = lineHeight(edit);
    auto widthOf = [&](size_t from, size_t to) {
        SIZE extent{};
        GetTextExtentPoint32(dc, shown.c_str() + from, static_cast<int>(to - from), &extent);
        return static_cast<int>(extent.cx);
    };
    const std::vector<size_t>& lines = *p.lines;
    // A single line longer than the edit slides left until the caret shows.
    int left = r.left + 2;
    // Scrolls only by what does not fit. With a client 100 wide and 150 pixels of text before the
    // caret, the shift is 150 - 94 = 56, which puts the caret at x = 96.
    if (!p.multiline) left -= std::max(0, widthOf(0, std::min(p.selectionEnd, shown.size())) - (r.right - r.left - 6));
    size_t caretLine = static_cast<size_t>(std::upper_bound(lines.begin(), lines.end(), p.selectionEnd) - lines.begin()) - 1;
    int y = r.top + 1;
    for (size_t line = static_cast<size_t>(std::max(p.firstLine, 0)); line < lines.size() && y < r.bottom; ++line) {
        size_t start = lines[line];
        size_t end = lineEndOf(shown, lines, line);
        // Clamping to the line leaves an empty range on lines the selection does not touch, and
        // they are then drawn in one piece.
        size_t selFrom = std::clamp(p.selectionStart, start, end);
        size_t selTo = std::clamp(p.selectionEnd, start, end);
        // The selection is shown only while the edit has the focus.
        if (p.focused && selTo > selFrom) {
            // The selected run in the highlight's own text colour, the rest
            // around it as usual.
            RECT band{left + widthOf(start, selFrom), y, left + widthOf(start, selTo), y + height};
            paint.fill(band, GetSysColorBrush(COLOR_HIGHLIGHT));
            TextOut(dc, left, y, shown.c_str() + start, static_cast<int>(selFrom - start));
            const COLORREF usual = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOut(dc, band.left, y, shown.c_str() + selFrom, static_cast<int>(selTo - selFrom));
            // The colour must be back before the rest of the line, and the lines after it, are
            // drawn.
            SetTextColor(dc, usual);
            TextOut(dc, band.right, y, shown.c_str() + selTo, static_cast<int>(end - selTo));
        } else {
            TextOut(dc, left, y, shown.c_str() + start, static_cast<int>(end - start));
        }
        if (p.focused && line == caretLine) {
            // The caret belongs to the selectionEnd side of the selection. It is painted here as a
            // plain line with the DC's current pen.
            int x = left + widthOf(start, p.selectionEnd);
            MoveToEx(dc, x, y, nullptr);
            LineTo(dc, x, y + height);
        }
        y += height;
    }
}

// Draws the frame, the drop button and, when there is no edit part, the current item. With an edit
// part the field is left as background.
void paintCombo(const Control& combo, const ComboPaint& p) {
    PaintScope paint(combo, WM_CTLCOLOREDIT, COLOR_WINDOW);
    HDC dc = paint.dc();
    const RECT& r = paint.client();
    paint.fillBackground();
    frame(dc, r, COLOR_BTNSHADOW);
    // The simple type has no drop button, and a width of 0 lets the field reach the right border.
    int button = p.type == CBS_SIMPLE ? 0 : GetSystemMetrics(SM_CXVSCROLL);
    if (button) {
        RECT arrow{r.right - button, r.top + 1, r.right - 1, r.bottom - 1};
        paint.fill(arrow, GetSysColorBrush(COLOR_BTNFACE));
        drawEdge(dc, arrow, p.dropped);
        // Moves the arrow along with the sunken edge, after the edge has been drawn at the
        // original place.
        if (p.dropped) OffsetRect(&arrow, 1, 1);
        drawArrow(dc, arrow, Direction::Down, IsWindowEnabled(combo.hwnd()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    }
    // With no valid current item the field stays empty, and no focus rectangle is drawn either.
    if (!p.hasEdit && p.items->valid(p.current)) {
        RECT field{r.left + 2, r.top + 2, r.right - button - 2, r.bottom - 2};
        if (p.focused) {
            paint.fill(field, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        RECT text{field.left + 1, field.top, field.right, field.bottom};
        DrawText(dc, (*p.items)[p.current].text.c_str(), -1, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (p.focused) DrawFocusRect(dc, &field);
    }
}

// Converts scroll values to pixels along the bar. For a bar 17 by 134, range 0 to 99, page 25 and
// position 75, the arrows take 17 each and the track 100. The thumb is 25 long and starts at 17 +
// 75 = 92, so it ends at 117, exactly where the far arrow begins.
ScrollGeometry scrollGeometry(const RECT& r, bool vertical, const SCROLLINFO& info) {
    int length = vertical ? r.bottom - r.top : r.right - r.left;
    int thickness = vertical ? r.right - r.left : r.bottom - r.top;
    // On a bar too short for two square arrows, each gets half the length and the track shrinks to
    // nothing or a single pixel.
    int arrow = std::min(thickness, length / 2);
    int track = std::max(length - 2 * arrow, 0);
    int range = info.nMax - info.nMin + 1;
    // The thumb is to the track as the page is to the range, but at least 8 pixels; without a page
    // it is as long as the bar is thick. The product is 64-bit, so large ranges do not overflow
    // it.
    int thumb = info.nPage ? std::max(std::min(static_cast<int>(track * static_cast<long long>(info.nPage) / std::max(range, 1)), track), 8)
                           : std::min(thickness, track);
    // Applied last, since the minimum of 8 may exceed a very short track.
    thumb = std::min(thumb, track);
    // The last position is the one that shows the final page: a maximum of 99 with a page of 25
    // stops at 75. Pages of 0 and 1 both allow the maximum itself.
    int highest = info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0);
    int span = highest - info.nMin;
    // When everything fits, span is zero or less; the thumb then rests at the start and the
    // division is skipped.
    int offset = span > 0 ? static_cast<int>(static_cast<long long>(track - thumb) * (info.nPos - info.nMin) / span) : 0;
    return ScrollGeometry{length, arrow, arrow + offset, thumb};
}

ScrollGeometry scrollGeometry(const Control& control, const SCROLLINFO& info) {
    RECT r;
    GetClientRect(control.hwnd(), &r);
    return scrollGeometry(r, (control.style() & SBS_VERT) != 0, info);
}

// Paints the two arrow buttons and the thumb only. The track keeps what is already there, so the
// caller fills it first, as paintScrollBar does.
void drawScrollBar(HDC dc, const RECT& r, bool vertical, const SCROLLINFO& info) {
    ScrollGeometry g = scrollGeometry(r, vertical, info);
    // Turns a stretch along the bar into a rectangle across its full thickness, which lets one set
    // of offsets serve both directions.
    auto part = [&](int from, int to) {
        return vertical ? RECT{r.left, r.top + from, r.right, r.top + to} : RECT{r.left + from, r.top, r.left + to, r.bottom};
    };
    const RECT before = part(0, g.arrow), after = part(g.length - g.arrow, g.length);
    for (RECT piece : {before, after, part(g.thumbStart, g.thumbStart + g.thumbLength)}) {
        FillRect(dc, &piece, GetSysColorBrush(COLOR_BTNFACE));
        drawEdge(dc, piece, false);
    }
    // The arrows are grey while there is nothing to scroll.
    const int highest = info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0);
    const int color = highest > info.nMin ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
    drawArrow(dc, before, vertical ? Direction::Up : Direction::Left, color);
    drawArrow(dc, after, vertical ? Direction::Down : Direction::Right, color);
}

void paintScrollBar(const Control& bar, const SCROLLINFO& info) {
    PaintScope paint(bar, WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR);
    paint.fillBackground();
    drawScrollBar(paint.dc(), paint.client(), (bar.style() & SBS_VERT) != 0, info);
}

}  // namespace platform::control
