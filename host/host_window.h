// The main window: its creation and destruction, timers, focus and system
// menu, the splash that runs the staged start-up, and the window side of
// the hub (HostActions) and of the start-up (StartupView).
#pragma once

#include <memory>
#include <vector>

#include "connection_manager.h"
#include "frame/main_frame.h"
#include "host_settings.h"
#include "message_flash.h"
#include "model/skin_document.h"
#include "prefs_dialog.h"
#include "route_hub.h"
#include "startup_stages.h"

class HostWindow : public HostActions, public StartupView, private PrefsHost, private MessageFlash::Window {
public:
    HostWindow(HostServices& services, ComponentRegistry& registry, HostContext& context);
    ~HostWindow() override;

    static bool registerClass(HINSTANCE instance);
    // Creates and shows the main window; the whole start-up runs inside.
    bool create(HINSTANCE instance, int showCommand);
    HWND window() const { return m_window; }
    int32_t channelsList() const { return m_stages ? m_stages->channelsList() : -1; }

    // HostActions
    HWND openPreferencesHidden() override;
    void openPreferences() override;
    void showHostPage(const std::string& page) override;
    void showHelp(const std::string& target) override;
    void runConnectionManager() override;
    void destroyMainWindow() override;
    void setTopmost(bool onTop) override;
    void toggleMainWindowShown() override;

    // StartupView
    SIZE bodySize() override;
    Placement mainControl(const char* name) override;
    bool drawerControlVisible(const char* name) override;
    void stageDone(int stage) override;
    void hideSplash() override;
    void addFontResource() override;
    HFONT createDrawerFont() override;
    void createScrollControls() override;
    void setDrawerScrollPosition(int position) override;
    void setDrawerScrollRange(int range) override;
    void attachFavorites(ComponentRecord& favorites, int32_t listId) override;
    void favoritesListEvent(int32_t event, INT_PTR value) override;
    void addToConnectionManager(ComponentRecord& record) override;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK splashProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void onCreate();
    void onDestroy();
    void onEndSession();
    void onTimer(UINT_PTR id);
    void onSysCommand(WPARAM command, LPARAM lParam);
    void onFocus();
    void trackPopupMenu();
    void onTrayNotify(LPARAM mouseMessage);
    void paintSplash(HWND dialog);

    // MessageFlash::Window
    bool inFront() override;
    bool trayInsteadOfCaption() override;
    void startTimer() override;
    void stopTimer() override;
    void flashCaption(bool inverted) override;
    void showTrayIcon(TrayIcon icon) override;
    void addTrayIcon();
    void removeTrayIcon();

    // PrefsHost
    void setSystemTray(bool inUse) override;

    HostServices& m_services;
    ComponentRegistry& m_registry;
    HostContext& m_context;
    HostSettings m_settings;
    RouteHub m_hub;
    MessageFlash m_flash;
    ConnectionManager m_connections;
    std::unique_ptr<StartupStages> m_stages;
    PrefsDialog m_prefs;
    skin::SkinDocument m_skin;
    std::unique_ptr<frame::MainFrame> m_frame;  // from the window's creation on
    HWND m_window = nullptr;
    HWND m_splash = nullptr;
    HBITMAP m_splashBitmaps[2] = {nullptr, nullptr};
    HMENU m_popup = nullptr;
    HICON m_icons[2] = {nullptr, nullptr};  // 117 and 168
    UINT m_taskbarCreated = 0;               // the shell restarted: the tray icon is gone
    bool m_trayAdded = false;
    HFONT m_drawerFont = nullptr;
    bool m_fontAdded = false;
    bool m_startupDialogGuard = false;
    bool m_starting = false;          // WM_CREATE runs the staged start-up
    bool m_closeWhenStarted = false;  // the session ended during it
};
