// A skinned push button: flat, hover and pushed images from a skin control,
// shaped by the control's region, reporting presses to its owner.
#pragma once

#include "model/skin_model.h"
#include "widgets/child_window.h"

namespace skin {

class SkinButton;

enum class ReleasePlace { Inside, Outside, CaptureLost };

// What the owning window does with its buttons (scrolling, commands).
class SkinButtonOwner {
public:
    virtual ~SkinButtonOwner() = default;
    virtual void buttonPressed(SkinButton&) {}
    // Called for every release after a press, and when the capture is lost
    // while pressed, so that a started action always ends.
    virtual void buttonReleased(SkinButton&, ReleasePlace) {}
};

enum class HoverTracking {
    CaptureWhileHovered,  // takes the capture to see the pointer leave
    NoCapture,            // hover only while not pressed, no capture
};
enum class HoverImage { OverWhenPresent, FlatOnly };

struct ButtonOptions {
    HoverTracking hover = HoverTracking::CaptureWhileHovered;
    HoverImage image = HoverImage::OverWhenPresent;
};

ButtonOptions dccButtonOptions();

class SkinButton : public ChildWindow {
public:
    enum State { kFlat = 0, kPushed = 1, kHover = 2 };

    explicit SkinButton(const WindowOptions& window = hostWindowOptions(), const ButtonOptions& button = {});

    void setId(int id) { m_id = id; }
    void setControl(const SkinControl* control) { m_control = control; }
    void setOwner(SkinButtonOwner* owner) { m_owner = owner; }
    bool create(HWND parent, HINSTANCE instance, HCURSOR cursor, std::string_view className);
    // Shapes the window with the control's region at the button's size.
    void applyRegion();

    int id() const { return m_id; }
    State state() const { return m_state; }
    bool pressed() const { return m_pressed; }
    bool captured() const { return m_captured; }

protected:
    LRESULT onMouseMove(int x, int y) override;
    LRESULT onLButtonDown(int x, int y) override;
    LRESULT onLButtonUp(int x, int y) override;
    LRESULT onSetCursor(int hitTest, int mouseMessage) override;
    void onPaint(HDC dc) override;
    void onCaptureLost() override;

private:
    bool inside(int x, int y) const;
    void setState(State state);

    ButtonOptions m_options;
    State m_state = kFlat;
    HCURSOR m_cursor = nullptr;
    int m_id = -1;
    bool m_captured = false;
    bool m_pressed = false;
    const SkinControl* m_control = nullptr;
    SkinButtonOwner* m_owner = nullptr;
};

}  // namespace skin
