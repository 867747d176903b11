// The toolbar: a strip of image buttons cut from three images of one strip,
// each button's tip shown as its tooltip and sent to the host as
// WM_TOOLBAR_COMMAND when it is clicked.
#pragma once

#include <string>
#include <vector>

#include "toolbar_skin.h"
#include "widgets/child_window.h"

namespace toolbar {

class ToolbarWindow : public skin::ChildWindow {
public:
    ToolbarWindow();
    ~ToolbarWindow() override;

    void setHost(HWND host, HINSTANCE instance) { setParent(host, instance); }
    void setSkinDirectory(const char* directory) { m_skin.setSkinDirectory(directory ? directory : ""); }
    // The first call reads the skin and makes the window and its tooltips.
    void initialize();
    // The skin information page (dialog 106), for the page name "skins".
    void showPrefs(bool show, HWND parent, const char* page);

    int hotButton() const { return m_hot; }
    bool pressed() const { return m_pressed; }
    bool skinFailed() const { return m_skinFailed; }
    HWND tooltip() const { return m_tooltip; }
    HWND prefsPage() const { return m_page; }
    ToolbarSkin& skinDocument() { return m_skin; }

protected:
    LRESULT onMouseMove(int x, int y) override;
    LRESULT onLButtonDown(int x, int y) override;
    LRESULT onLButtonUp(int x, int y) override;
    LRESULT onMouseLeave() override;
    LRESULT onSetCursor(int hitTest, int mouseMessage) override;
    LRESULT onNotify(LPARAM header) override;
    void onPaint(HDC dc) override;

private:
    void createTooltips();
    int buttonAt(int x) const;
    void setHot(int hot);
    // Says once per skin what image is missing.
    void reportMissing(int which, const char* text);
    static INT_PTR CALLBACK pageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

    bool m_initialized = false;
    bool m_skinFailed = false;
    ToolbarSkin m_skin;
    HWND m_tooltip = nullptr;
    bool m_pressed = false;
    bool m_tracking = false;
    int m_hot = -1;
    std::vector<int> m_edges;  // each button's left edge, then the last one's right edge
    std::vector<std::string> m_tips;
    bool m_reported[3] = {false, false, false};
    HWND m_page = nullptr;
};

}  // namespace toolbar
