// The tooltip control ("tooltips_class32"): tools by window and rectangle
// (or by window handle), texts given, loaded or asked for by TTN_GETDISPINFO,
// and a tip shown after the initial delay on the platform clock while
// relayed mouse moves stay on one tool.
#pragma once

#include <vector>

#include "comctl/comctl.h"

namespace platform::comctl {

struct Tool {
    enum class TextKind { Given, Callback, Resource };
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE instance = nullptr;
    TextKind kind = TextKind::Given;
    std::string text;
    UINT resourceId = 0;
    LPARAM lParam = 0;
};

class Tooltip : public control::Control {
public:
    Tooltip(HWND hwnd, const CREATESTRUCT& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The tool whose tip is on show, or null.
    const Tool* shownTool() const;
    const std::string& shownText() const { return m_shownText; }

private:
    int findTool(const TOOLINFO& info) const;
    int toolAt(HWND hwnd, POINT point) const;
    void storeTool(Tool& tool, const TOOLINFO& info, bool withText);
    void describeTool(const Tool& tool, TOOLINFO& info) const;
    std::string textOf(const Tool& tool);
    void relay(const MSG& message);
    void show();
    void pop();
    void layout();
    void removeTool(int index);
    void paint();

    enum class Phase { Idle, Waiting, Shown };
    std::vector<Tool> m_tools;
    bool m_active = true;
    Phase m_phase = Phase::Idle;
    int m_current = -1;  // the tool under the mouse
    std::string m_shownText;
    UINT m_initialDelay;
    UINT m_autopopDelay;
    UINT m_reshowDelay;
    int m_maxWidth = -1;
    COLORREF m_background = CLR_DEFAULT;
    COLORREF m_textColor = CLR_DEFAULT;
};

}  // namespace platform::comctl
