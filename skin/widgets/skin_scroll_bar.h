// A skinned vertical scroll bar: a tiled background and a three-piece thumb
// whose length shrinks as the owner's content overflows its view.
#pragma once

#include "model/skin_model.h"
#include "widgets/child_window.h"

namespace skin {

class SkinScrollBar;

class ScrollBarOwner {
public:
    virtual ~ScrollBarOwner() = default;
    // A position chosen with the mouse (paging or dragging).
    virtual void scrolledTo(SkinScrollBar&, int position) = 0;
};

enum class PositionOrigin {
    Top,     // position 0 puts the thumb at the top
    Bottom,  // the DCC list's bar counts from the bottom
};

class SkinScrollBar : public ChildWindow {
public:
    explicit SkinScrollBar(const WindowOptions& window = hostWindowOptions(),
                           PositionOrigin origin = PositionOrigin::Top);

    void setSkinElement(const SkinControl* control) { m_control = control; }
    void setOwner(ScrollBarOwner* owner) { m_owner = owner; }
    void setStep(int step) { m_step = step; }
    bool create(HWND parent, HINSTANCE instance, std::string_view className);

    void setRange(int range);
    void setPos(int position);
    void moveTo(int left, int top, int right, int bottom) override;

    int pos() const { return m_pos; }
    int range() const { return m_range; }
    int thumb() const { return m_thumb; }
    int track() const { return m_track; }
    bool dragging() const { return m_dragging; }
    // Where the thumb starts, from the bar's top, within the bar.
    int thumbTop() const;

protected:
    LRESULT onMouseMove(int x, int y) override;
    LRESULT onLButtonDown(int x, int y) override;
    LRESULT onLButtonUp(int x, int y) override;
    LRESULT onSetCursor(int hitTest, int mouseMessage) override;
    void onPaint(HDC dc) override;
    void onCaptureLost() override;

private:
    void dragTo(int offset);
    void report();
    int clientHeight() const;
    void paintPieces(HDC dc, int barWidth, int barHeight);

    PositionOrigin m_origin;
    int m_pos = 0;
    int m_range = 100;
    int m_divisor = 100;
    int m_track = 100;
    int m_minThumb = 10;
    int m_thumb = 40;
    bool m_dragging = false;
    int m_grabOffset = 0;
    int m_step = 0;
    const SkinControl* m_control = nullptr;
    ScrollBarOwner* m_owner = nullptr;
};

}  // namespace skin
