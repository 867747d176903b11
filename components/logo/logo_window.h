// The animated logo: the frames of the skin's logo control, one skin
// background each, shown in turn by a window timer at the skin's speed,
// which the preferences page can change until the program ends.
#pragma once

#include <string>
#include <vector>

#include "model/skin_document.h"
#include "widgets/child_window.h"

namespace logo {

class LogoWindow : public skin::ChildWindow {
public:
    static constexpr UINT_PTR kTimer = 100;
    // More frames than any animation needs are not kept.
    static constexpr int kMaxFrames = 4096;

    LogoWindow();
    ~LogoWindow() override;

    void setHost(HWND host, HINSTANCE instance) { setParent(host, instance); }
    void setSkinDirectory(const char* directory) { m_skinDirectory = directory ? directory : ""; }
    // Loads "logo.xml", builds the frame table, makes the window and starts the timer.
    void initialize();
    // Pauses the animation, or goes on with it unless it has finished.
    void minimizeControl(bool paused);

    // The preferences page (dialog 121) and its buttons.
    void showPrefs(bool show, HWND parent);
    void prefApply();
    void prefOk();
    void prefCancel();

    int currentFrame() const { return m_current; }
    int frameCount() const { return static_cast<int>(m_frames.size()); }
    int speed() const { return m_speed; }
    bool paused() const { return m_paused; }
    bool finished() const { return m_finished; }
    bool timerRunning() const { return m_timerRunning; }
    HWND prefsPage() const { return m_page; }

protected:
    LRESULT onTimer(UINT_PTR timer) override;
    void onPaint(HDC dc) override;

private:
    void startTimer();
    void stopTimer();
    void paintFrame(HDC dc);
    void destroyPage();
    static INT_PTR CALLBACK pageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

    skin::SkinDocument m_skin;
    std::string m_skinDirectory;
    std::vector<const skin::SkinBackground*> m_frames;  // null: nothing drawn for that number
    int m_current = 0;
    int m_speed = 100;
    bool m_loop = true;
    bool m_paused = false;
    bool m_finished = false;
    bool m_timerRunning = false;
    HWND m_page = nullptr;
    HWND m_pageParent = nullptr;
};

// The speed typed on the page: false for a negative number or one too large
// for a timer; anything else that is not a number reads as 0.
bool parseSpeed(const char* text, int& speed);

}  // namespace logo
