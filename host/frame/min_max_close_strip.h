// The main window's minimise, maximise/restore and close strip: a skinned
// child window drawn from a "flat" and a "push" image of three parts.
#pragma once

#include "model/skin_model.h"
#include "widgets/child_window.h"

namespace frame {

class MinMaxCloseStrip : public skin::ChildWindow {
public:
    // Parts under the pointer while pressed.
    enum Hover { kIdle = -1, kOutside = 0, kMinimize = 1, kMaximize = 2, kClose = 3 };

    MinMaxCloseStrip() = default;

    void setSkinElement(const skin::SkinControl* control) { m_control = control; }
    // A child of the main window, placed at its stored rectangle.
    bool create(HWND mainWindow, HINSTANCE instance);
    // Maximises the main window (remembering where it stood) or restores it.
    void toggleMaximize();
    // The window was sized by hand: the next toggle maximises again.
    void markRestored() { m_restored = true; }

    bool restored() const { return m_restored; }
    const RECT& savedRect() const { return m_savedRect; }
    int hover() const { return m_hover; }
    bool pressed() const { return m_pressed; }

protected:
    LRESULT onMouseMove(int x, int y) override;
    LRESULT onLButtonDown(int x, int y) override;
    LRESULT onLButtonUp(int x, int y) override;
    LRESULT onSetCursor(int hitTest, int mouseMessage) override;
    void onPaint(HDC dc) override;
    void onCaptureLost() override;

private:
    int partAt(int x) const;
    void setHover(int hover);
    void act(int part);

    const skin::SkinControl* m_control = nullptr;
    bool m_pressed = false;
    int m_hover = kIdle;
    bool m_restored = true;
    RECT m_savedRect{};
};

}  // namespace frame
