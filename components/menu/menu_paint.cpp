// Painting the menu bar and its open drop-down, double buffered.
#include <algorithm>

#include "geometry/skin_geometry.h"
#include "menu_bar.h"
#include "paint/skin_painter.h"

namespace menu {

namespace {

// A null control and a name the control lacks both end in the fallback, so callers may pass the
// result of findControl unchecked.
COLORREF skinColour(const skin::SkinControl* colours, const char* name, COLORREF fallback)
{
    const skin::SkinColor* colour = colours ? colours->findColor(name) : nullptr;
    return colour ? colour->value() : fallback;
}

void fill(HDC dc, const RECT& area, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

int sourceHeight(const skin::SkinControl* control, const char* piece)
{
    // Both rects start out unset. The && reads source only after getBitmap has returned a bitmap;
    // a missing control or piece gives 0, which paintDropDown takes as no border on that side.
    RECT destination, source;
    return control && control->getBitmap(piece, destination, source, 0, 0) ? source.bottom - source.top : 0;
}

int sourceWidth(const skin::SkinControl* control, const char* piece)
{
    RECT destination, source;
    return control && control->getBitmap(piece, destination, source, 0, 0) ? source.right - source.left : 0;
}

// The text before the first '&' and after its letter in one font, the
// letter itself in the other.
void drawItemText(HDC dc, int x, int y, const std::string& text, HFONT normal, HFONT underlined)
{
    const size_t amp = text.find('&');
    // Captures x by reference, so each part moves the pen and the next one starts where it ended.
    // The width is measured after the part's own font is selected.
    auto draw = [&](const std::string& part, HFONT font) {
        if (part.empty())
            return;
        SelectObject(dc, font);
        TextOut(dc, x, y, part.c_str(), static_cast<int>(part.size()));
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, part.c_str(), static_cast<int>(part.size()), &size);
        x += size.cx;
    };
    // With no '&' the whole text is drawn; with a trailing one there is no letter to underline, so
    // "Exit&" draws "Exit".
    if (amp == std::string::npos || amp + 1 >= text.size()) {
        draw(amp == std::string::npos ? text : text.substr(0, amp), normal);
        return;
    }
    // For "&Preferences" amp is 0: the first part is empty and skipped, "P" is underlined and
    // "references" follows. Only the first '&' is a marker; a later one is drawn as it stands.
    draw(text.substr(0, amp), normal);
    draw(text.substr(amp + 1, 1), underlined);
    draw(text.substr(amp + 2), normal);
}

}  // namespace

void MenuBar::onPaint(HDC dc)
{
    RECT client{};
    GetClientRect(window(), &client);
    if (client.right <= 0 || client.bottom <= 0)
        return;
    HDC memory = CreateCompatibleDC(dc);
    // Made from dc, not from memory: a new memory DC holds a one-pixel monochrome bitmap, and a
    // buffer compatible with that would lose the colours.
    HBITMAP buffer = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ originalBitmap = SelectObject(memory, buffer);
    HGDIOBJ originalFont = SelectObject(memory, m_font);

    const skin::SkinControl* colours = m_skin.findControl("default-colors");
    // The background goes in first, because the frame, the hot row and the texts are all drawn
    // over it.
    fill(memory, RECT{m_dropX, m_barHeight, m_dropX + m_dropWidth, client.bottom},
         skinColour(colours, "back", RGB(255, 255, 255)));
    {
        skin::PieceSource pieces(memory);
        RECT destination, source;
        if (HBITMAP bar = skin::getComponentBitmap(m_skin, "menu", "normal", destination, source, m_barWidth,
                                                   m_barHeight))
            pieces.copy(bar, destination.left, destination.top, source.right - source.left,
                        source.bottom - source.top, source.left, source.top);
        // An m_open of 0 means no menu is open.
        if (m_active && m_open) {
            const Menu& open = menu(m_open);
            // The lit title: the slice of "highlight" under it.
            if (HBITMAP lit = skin::getComponentBitmap(m_skin, "menu", "highlight", destination, source, m_barWidth,
                                                       m_barHeight))
                pieces.copy(lit, open.titleX, destination.top, open.titleWidth, source.bottom - source.top,
                            source.left + open.titleX, source.top);
        }
    }
    if (m_active && m_open)
        paintDropDown(memory, menu(m_open));

    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    // The originals go back first, since a bitmap cannot be deleted while it is selected into a
    // DC.
    SelectObject(memory, originalFont);
    SelectObject(memory, originalBitmap);
    DeleteObject(buffer);
    DeleteDC(memory);
}

void MenuBar::paintDropDown(HDC dc, const Menu& open)
{
    // Every drop-down wears the frame of the control "file" names.
    const skin::ComponentSkin* bar = m_skin.findComponent("menu");
    const skin::IControl* file = bar ? bar->findIControl("file") : nullptr;
    // Each lookup may fail. A null frame makes all four border sizes 0, and the items are still
    // drawn, only without a frame.
    const skin::SkinControl* frame = file && file->source ? m_skin.findControl(*file->source) : nullptr;
    const int upper = sourceHeight(frame, "upper");
    const int lower = sourceHeight(frame, "lower");
    const int left = sourceWidth(frame, "left");
    const int right = sourceWidth(frame, "right");
    const int count = static_cast<int>(open.items.size());
    // The rows lie between the upper and lower pieces. With a 28 pixel bar, pieces of 2 and three
    // rows of 16, the frame is 52 high and row 2 starts at 28 + 2 + 32 = 62.
    if (frame)
        skin::paintControlFrame(dc, *frame, m_dropWidth, count * m_itemHeight + upper + lower, m_dropX, m_barHeight);

    const skin::SkinControl* colours = m_skin.findControl("default-colors");
    // An m_hot of -1 lights nothing, and an index past the last item is ignored too.
    if (m_hot >= 0 && m_hot < count)
        fill(dc,
             RECT{m_dropX + left, m_barHeight + upper + m_hot * m_itemHeight, m_dropX + m_dropWidth - right,
                  m_barHeight + upper + (m_hot + 1) * m_itemHeight},
             skinColour(colours, "hover-back", RGB(0, 0, 128)));
    // Without this each text would paint a box in the DC's background colour over the hot row's
    // fill.
    SetBkMode(dc, TRANSPARENT);
    for (int k = 0; k < count; ++k) {
        SetTextColor(dc, k == m_hot ? skinColour(colours, "hover-fore", RGB(255, 255, 255))
                                    : skinColour(colours, "fore", RGB(0, 0, 0)));
        drawItemText(dc, m_dropX + kMargin + left, m_barHeight + upper + k * m_itemHeight, open.items[k], m_font,
                     m_underlined);
    }
}

}  // namespace menu
