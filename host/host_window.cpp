// The main window's lifecycle and message handling.
#include "host_window.h"

#include <windows.h>
#include <htmlhelp.h>

#include <cstdio>

#include "questionnaire.h"
#include "resource_ids.h"
#include "xml/xml_tree.h"

namespace {

// Runs the main window from creation to the end of the message loop, and lends itself to the
// start-up stages, the message hub, the flasher and the preferences as the window they act on.
// Messages go first to the frame and then to the switch in handle(), which passes them to the hub
// or to a handler here. Almost the whole start-up happens inside WM_CREATE: skin, frame,
// placement, then a modal splash whose timer starts the components. Shutdown mirrors it in
// WM_DESTROY, which saves the settings before posting the quit message. The members share
// m_context, whose settings and bound exports can change while the window runs.
constexpr UINT_PTR kStartupDialogTimer = 1;
// Must differ from kStartupDialogTimer, since both run on the main window and onTimer tells them
// apart by id alone.
constexpr UINT_PTR kFlashTimer = 2000;
// May equal kStartupDialogTimer because timer ids belong to a window and this one is set on the
// splash dialog.
constexpr UINT_PTR kSplashTimer = 1;
constexpr int kSplashWidth = 187;
constexpr int kSplashHeight = 71;
constexpr UINT kTrayIconId = 32517;

// runTessivar looks for a running copy by this class name and the caption "Tessivar", so a change
// here has to be made there too.
const char* const kClassName = "tessivar";

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// m_settings takes its file name here, so context.paths must be filled in before the window object
// is built. The registry, the context and the services are used for as long as this object lives
// and must outlast it.
HostWindow::HostWindow(HostServices& services, ComponentRegistry& registry, HostContext& context)
    : m_services(services),
      m_registry(registry),
      m_context(context),
      m_settings(services, context.paths.settingsFile),
      m_hub(registry, context, *this),
      m_flash(*this),
      m_connections(services),
      m_prefs(PrefsEnvironment{registry, context, services, *this}) {}

HostWindow::~HostWindow() {
    // Messages that still reach the window afterwards find no object in windowProc and get the
    // default handling instead of a dangling pointer.
    if (m_window && IsWindow(m_window)) SetWindowLongPtr(m_window, GWLP_USERDATA, 0);
}

bool HostWindow::registerClass(HINSTANCE instance) {
    WNDCLASS windowClass{};
    // Without this style the system sends no double-click messages, which the frame handles.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &HostWindow::windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_TESSIVAR));
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kClassName;
    return RegisterClass(&windowClass) != 0;
}

bool HostWindow::create(HINSTANCE instance, int showCommand) {
    m_context.instance = instance;
    // WM_CREATE is handled inside this call, so the questionnaire, the splash and the start of the
    // components are over when it returns. The position and size are provisional: onCreate takes
    // the size as the fallback for a missing stored one and then moves the window.
    HWND created = CreateWindowEx(0, kClassName, "Tessivar",
                                  WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX,
                                  30, 30, 640, 480, nullptr, nullptr, instance, this);
    if (!created) return false;
    ShowWindow(created, showCommand);
    UpdateWindow(created);
    return true;
}

LRESULT CALLBACK HostWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The object arrives as the last argument of CreateWindowEx and is tied to the window here,
    // before WM_CREATE needs it. The few messages that come earlier find null below and go to
    // DefWindowProc.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        auto* self = static_cast<HostWindow*>(create->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtr(window, GWLP_USERDATA));
    return self ? self->handle(message, wParam, lParam) : DefWindowProc(window, message, wParam, lParam);
}

LRESULT HostWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT framed = 0;
    // The frame sees each message first and can end its handling. It is null until onCreate has
    // built it. WM_DESTROY is kept from it so that onDestroy is certain to run.
    if (m_frame && message != WM_DESTROY && m_frame->handle(message, wParam, lParam, framed)) return framed;
    switch (message) {
    case WM_CREATE: onCreate(); return 0;
    case WM_DESTROY: onDestroy(); return 0;
    case WM_ENDSESSION:
        if (wParam) onEndSession();
        return 0;
    case WM_TIMER: onTimer(wParam); return 0;
    case WM_SYSCOMMAND: onSysCommand(wParam, lParam); return 0;
    case WM_SETFOCUS: onFocus(); return 0;
    case WM_COMMAND: m_hub.command(LOWORD(wParam)); return 0;
    case WM_NCRBUTTONUP: trackPopupMenu(); return 0;
    case WM_TRAY_NOTIFY: onTrayNotify(lParam); return 0;
    // In this and the following component messages the parameters carry pointers, so the sender's
    // memory must still be valid when the message is handled. This is the one whose answer goes
    // back to the sender; the others return 0.
    case WM_ROUTE_EVENT:
        return m_hub.routeEvent(reinterpret_cast<const RouteHeader*>(wParam), reinterpret_cast<void*>(lParam));
    case WM_MENU_COMMAND:
        m_hub.menuCommand(reinterpret_cast<const char*>(wParam), reinterpret_cast<const char*>(lParam));
        return 0;
    case WM_TOOLBAR_COMMAND: m_hub.toolbarCommand(reinterpret_cast<const char*>(wParam)); return 0;
    case WM_SET_ALWAYS_ON_TOP: m_hub.setAlwaysOnTop(lParam != 0); return 0;
    case WM_RELAY_ADDSTUFF: m_hub.relayAddStuff(reinterpret_cast<const int32_t*>(wParam)); return 0;
    case WM_RELAY_ADDPTR:
        m_hub.relayAddPtr(reinterpret_cast<const int32_t*>(wParam), reinterpret_cast<void*>(lParam));
        return 0;
    case WM_MESSAGE_ARRIVED: m_flash.arrived(); return 0;
    case WM_MESSAGE_SEEN: m_flash.seen(); return 0;
    default:
        // The id is 0 until addTrayIcon registers it, and 0 is also WM_NULL, so without the first
        // test an empty message would be taken for a shell restart.
        if (m_taskbarCreated && message == m_taskbarCreated) {
            // Only while the tray is in use: the Setup page may have turned it off.
            if (m_context.systemTray) addTrayIcon();
            return 0;
        }
        return DefWindowProc(m_window, message, wParam, lParam);
    }
}

void HostWindow::onCreate() {
    // The questionnaire and the splash run their own message loops inside this function, so other
    // messages can arrive before it ends. The flag tells onEndSession that the window is not yet
    // ready to close.
    m_starting = true;
    // The skins of the host and of every component it starts are read with
    // one start of the parser, which goes once the program has started.
    const skin::xml::XmlSession parserDuringStart;
    m_context.mainWindow = m_window;
    m_icons[0] = LoadIcon(m_context.instance, MAKEINTRESOURCE(IDI_TESSIVAR));
    m_icons[1] = LoadIcon(m_context.instance, MAKEINTRESOURCE(IDI_ARRIVED));
    const HostPaths& paths = m_context.paths;

    m_skin.setSkinDirectory(paths.skinDir);
    m_skin.setPath(paths.skinDir + "tessivar.xml");
    // A skin that fails to parse is reported but does not stop the start; the frame is then built
    // from whatever was loaded.
    if (m_skin.loadSkin() != 0)
        m_services.messageBox(m_window, "Tessivar:Error parsing skin file.", "SKIN FILE ERROR",
                              HostServices::BoxButtons::Ok);
    m_frame = std::make_unique<frame::MainFrame>(m_skin, m_registry, m_window, m_context.instance);

    // Submitted or skipped, the questionnaire is not shown again.
    if (!m_settings.firstTimeDone()) {
        runQuestionnaire(m_window, m_context.instance, m_settings.mail());
        // Makes onTimer show the connection wizard instead of the Connection Manager in this run.
        m_context.firstRun = 1;
        m_settings.markFirstTimeDone();
    }
    m_context.systemTray = m_settings.systemTray();

    RECT current;
    GetWindowRect(m_window, &current);
    SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    WindowPlacement placed =
        m_settings.placement(screen, {width(current), height(current)}, m_frame->minimumSize(), m_frame->tabWidth());
    // The window is sized with the width setDrawer answers, not the stored one, so window and
    // drawer agree after the limits are applied. A body of 700 and an answer of 200 make a window
    // 900 wide.
    const int drawerWidth = m_frame->setDrawer(placed.drawerWidth, m_settings.drawerSeparator());
    MoveWindow(m_window, placed.left, placed.top, placed.width + drawerWidth, placed.height, TRUE);

    m_context.showConnectionDialogOnStartup = m_settings.showOnStartup();
    m_context.alwaysOnTop = m_settings.alwaysOnTop();
    SetWindowPos(m_window, m_context.alwaysOnTop ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    // FALSE gives this window's own copy of the system menu, so the added items appear nowhere
    // else. Choosing one arrives as WM_SYSCOMMAND, not WM_COMMAND, which is why onSysCommand tests
    // for these ids.
    HMENU systemMenu = GetSystemMenu(m_window, FALSE);
    AppendMenu(systemMenu, MF_STRING | (m_context.alwaysOnTop ? MF_CHECKED : MF_UNCHECKED), ID_ALWAYS_ON_TOP,
               "&Always on Top\tCtrl+A");
    AppendMenu(systemMenu, MF_STRING, ID_PREFERENCES, "&Preferences...\tCtrl+P");
    EnableMenuItem(systemMenu, SC_MOVE, MF_BYCOMMAND | MF_ENABLED);
    EnableMenuItem(systemMenu, SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);

    // Has to follow the MoveWindow above, because the sizer, the region and the strip are set up
    // for the window's final place.
    m_frame->create();
    m_registry.setWindow(m_window, m_context.instance);
    // Must exist before the dialog opens, since the splash's timer handler calls startComponents
    // on it. DialogBoxParam returns only when that handler has ended the dialog, so the components
    // are started by the time the next line runs.
    m_stages = std::make_unique<StartupStages>(m_registry, m_context, m_services, *this);
    DialogBoxParam(m_context.instance, MAKEINTRESOURCE(IDD_SPLASH), m_window, &HostWindow::splashProc,
                   reinterpret_cast<LPARAM>(this));

    ShowWindow(m_window, SW_SHOW);
    m_frame->layoutDrawer();
    m_popup = LoadMenu(m_context.instance, MAKEINTRESOURCE(IDM_POPUP));
    // Leaves the first connection dialog to the main message loop, so it opens after WM_CREATE has
    // returned and not inside window creation.
    SetTimer(m_window, kStartupDialogTimer, 1, nullptr);

    if (m_context.systemTray) addTrayIcon();
    m_starting = false;
    if (m_closeWhenStarted) PostMessage(m_window, WM_CLOSE, 0, 0);
}

// The session ends (a signal, the display gone): the window closes as when
// the user closes it, hidden in the tray or not, saving the settings; during
// the start-up, once it is done.
void HostWindow::onEndSession() {
    // Closing while onCreate is still running would destroy the window under it. The wish is noted
    // instead, and onCreate posts the WM_CLOSE as its last step.
    if (m_starting)
        m_closeWhenStarted = true;
    else
        PostMessage(m_window, WM_CLOSE, 0, 0);
}

// The window and the frame still exist here, which the placement, the drawer's width and the
// separator need when they are read. Handles are set to null once freed.
void HostWindow::onDestroy() {
    m_prefs.close();
    KillTimer(m_window, kFlashTimer);
    removeTrayIcon();
    if (m_popup) DestroyMenu(m_popup);
    m_popup = nullptr;
    if (m_drawerFont) DeleteObject(m_drawerFont);
    m_drawerFont = nullptr;
    if (m_fontAdded) RemoveFontResource("tahoma.ttf");
    m_fontAdded = false;

    ShutdownSettings settings;
    settings.alwaysOnTop = m_context.alwaysOnTop;
    settings.showOnStartup = m_context.showConnectionDialogOnStartup;
    settings.systemTray = m_context.systemTray != 0;
    // The rectangle includes the drawer; writeShutdown takes the drawer's width off again.
    GetWindowRect(m_window, &settings.window);
    settings.drawerWidth = m_frame->drawerWidth();
    settings.drawerSeparator = m_frame->separator();
    m_settings.writeShutdown(settings);

    for (int i = 0; i < m_registry.count(); ++i) m_registry.record(i)->hideAll();
    // Ends the message loop in runTessivar.
    PostQuitMessage(0);
}

void HostWindow::onTimer(UINT_PTR id) {
    if (id == kFlashTimer) {
        m_flash.tick();
        return;
    }
    // The guard is never cleared, so the start-up dialog is offered once per run. The timer itself
    // is stopped only after the dialog closes, and ticks in between end here.
    if (id != kStartupDialogTimer || m_startupDialogGuard) return;
    // Ticks that arrive while the dialog runs must not open a second one.
    m_startupDialogGuard = true;
    if (m_context.firstRun) {
        m_connections.showWizard(m_window, m_context.instance);
    } else if (m_context.showConnectionDialogOnStartup) {
        runConnectionManager();
        // The export is null when it was not bound, so it is tested before each use.
        if (m_context.talkAddCompPtr) m_context.talkAddCompPtr(TALK_TAKE_FOCUS, nullptr);
    }
    KillTimer(m_window, kStartupDialogTimer);
}

void HostWindow::onSysCommand(WPARAM command, LPARAM lParam) {
    if (command == ID_ALWAYS_ON_TOP) {
        m_hub.command(ID_ALWAYS_ON_TOP);
    } else if (command == ID_PREFERENCES) {
        // The system keeps the low four bits of a system command for itself, so they are masked
        // off before comparing. The minimise button of the strip arrives here too. With the tray
        // in use the window is hidden, leaving only the icon; otherwise it is minimised as usual.
        openPreferences();
    } else if ((command & 0xFFF0) == SC_MINIMIZE) {
        ShowWindow(m_window, m_context.systemTray ? SW_HIDE : SW_MINIMIZE);
    } else {
        DefWindowProc(m_window, WM_SYSCOMMAND, command, lParam);
    }
}

void HostWindow::onFocus() {
    m_flash.focused();
    if (m_context.talkAddCompPtr) m_context.talkAddCompPtr(TALK_TAKE_FOCUS, nullptr);
}

void HostWindow::trackPopupMenu() {
    if (!m_popup) return;
    HMENU popup = GetSubMenu(m_popup, 0);
    // Always on Top can be changed by other routes, such as the system menu, so the check mark is
    // set afresh each time the menu opens.
    CheckMenuItem(popup, ID_ALWAYS_ON_TOP, MF_BYCOMMAND | (m_context.alwaysOnTop ? MF_CHECKED : MF_UNCHECKED));
    POINT cursor;
    GetCursorPos(&cursor);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_window, nullptr);
}

void HostWindow::onTrayNotify(LPARAM mouseMessage) {
    if (mouseMessage == WM_LBUTTONUP) {
        // While messages are waiting, a left click leads to the main window: it is shown if
        // hidden, brought to the front if not. With nothing flashing the click toggles the buddy
        // list.
        if (!m_flash.flashing()) {
            if (m_context.buddyToggleVisible) m_context.buddyToggleVisible();
        } else if (!IsWindowVisible(m_window)) {
            ShowWindow(m_window, SW_SHOW);
        } else {
            BringWindowToTop(m_window);
            SetForegroundWindow(m_window);
        }
        return;
    }
    if (mouseMessage != WM_RBUTTONUP || !m_popup) return;
    HMENU popup = GetSubMenu(m_popup, 0);
    CheckMenuItem(popup, ID_ALWAYS_ON_TOP, MF_BYCOMMAND | (m_context.alwaysOnTop ? MF_CHECKED : MF_UNCHECKED));
    // The tray's menu is the body's popup with three entries put on top for the time it is open:
    // buddy list, show or minimise, and a separator at position 2. The second one's text depends
    // on whether the window is visible now.
    InsertMenu(popup, 0, MF_BYPOSITION | MF_STRING, ID_TRAY_BUDDY_LIST, "Toggle Buddy List Visibility");
    SetMenuDefaultItem(popup, ID_TRAY_BUDDY_LIST, FALSE);
    InsertMenu(popup, 1, MF_BYPOSITION | MF_STRING, ID_TRAY_SHOW,
               IsWindowVisible(m_window) ? "Minimize Main Interface" : "Restore Main Interface");
    InsertMenu(popup, 2, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    POINT cursor;
    GetCursorPos(&cursor);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_window, nullptr);
    // The popup is menu 166's again for the next right click on the body.
    RemoveMenu(popup, 2, MF_BYPOSITION);
    RemoveMenu(popup, ID_TRAY_SHOW, MF_BYCOMMAND);
    RemoveMenu(popup, ID_TRAY_BUDDY_LIST, MF_BYCOMMAND);
}

INT_PTR CALLBACK HostWindow::splashProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the object, so messages sent earlier are left unhandled.
    auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        self = reinterpret_cast<HostWindow*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        self->m_splash = dialog;
        // The delay gives the splash time to paint before the components are started, which then
        // keeps this thread busy.
        SetTimer(dialog, kSplashTimer, 250, nullptr);
        self->m_splashBitmaps[0] = LoadBitmap(self->m_context.instance, MAKEINTRESOURCE(IDB_SPLASH));
        self->m_splashBitmaps[1] = LoadBitmap(self->m_context.instance, MAKEINTRESOURCE(IDB_SPLASH_PROGRESS));
        // 93 and 35 are half the splash's 187 and 71, rounded down, which centres it on the
        // screen.
        SetWindowPos(dialog, nullptr, GetSystemMetrics(SM_CXSCREEN) / 2 - 93,
                     GetSystemMetrics(SM_CYSCREEN) / 2 - 35, kSplashWidth, kSplashHeight, SWP_NOZORDER);
        return TRUE;
    case WM_PAINT:
        if (self) self->paintSplash(dialog);
        return TRUE;
    case WM_TIMER:
        if (!self || wParam != kSplashTimer) return FALSE;
        // Stopped first, so a tick that arrives while the components start cannot start them a
        // second time.
        KillTimer(dialog, kSplashTimer);
        self->m_stages->startComponents();
        for (HBITMAP& bitmap : self->m_splashBitmaps) {
            if (bitmap) DeleteObject(bitmap);
            bitmap = nullptr;
        }
        // Cleared before the dialog ends, so later calls of stageDone and hideSplash do nothing
        // instead of using a dead window.
        self->m_splash = nullptr;
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

void HostWindow::paintSplash(HWND dialog) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    HDC source = CreateCompatibleDC(dc);
    // A bitmap that failed to load is left out. The old object is selected back each time because
    // a bitmap still selected into a device context cannot be deleted, and splashProc deletes both
    // later.
    if (m_splashBitmaps[0]) {
        HGDIOBJ old = SelectObject(source, m_splashBitmaps[0]);
        BitBlt(dc, 0, 0, kSplashWidth, kSplashHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
    }
    if (m_splashBitmaps[1]) {
        HGDIOBJ old = SelectObject(source, m_splashBitmaps[1]);
        // The bar grows by 17 pixels a stage: stage 3 draws 51, and stage 7 draws 119, ending at
        // 59 + 119 = 178 within the splash's 187.
        BitBlt(dc, 59, 45, m_context.stage * 17, 8, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
    }
    DeleteDC(source);
    EndPaint(dialog, &paint);
}

// ---- HostActions -----------------------------------------------------------

HWND HostWindow::openPreferencesHidden() { return m_prefs.openHidden(m_window, m_context.instance); }
void HostWindow::openPreferences() { m_prefs.open(m_window, m_context.instance); }
void HostWindow::showHostPage(const std::string& page) { m_prefs.showHostPage(page); }
void HostWindow::showHelp(const std::string& target) { HtmlHelp(m_window, target.c_str(), HH_DISPLAY_TOPIC, 0); }
void HostWindow::runConnectionManager() { m_connections.showManager(m_window, m_context.instance, m_context); }

void HostWindow::destroyMainWindow() {
    // Posted, so a component's child window that asked is not destroyed
    // inside its own handler.
    PostMessage(m_window, WM_CLOSE, 0, 0);
}

void HostWindow::setTopmost(bool onTop) {
    // The window that asked (the preferences, say) keeps the focus.
    SetWindowPos(m_window, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Only the system menu's mark is kept up to date here; the popup's is set when it opens.
    CheckMenuItem(GetSystemMenu(m_window, FALSE), ID_ALWAYS_ON_TOP,
                  MF_BYCOMMAND | (onTop ? MF_CHECKED : MF_UNCHECKED));
}

void HostWindow::toggleMainWindowShown() { ShowWindow(m_window, IsWindowVisible(m_window) ? SW_HIDE : SW_SHOW); }

// ---- StartupView -----------------------------------------------------------

SIZE HostWindow::bodySize() { return m_frame->bodySize(); }

StartupView::Placement HostWindow::mainControl(const char* name) {
    Placement placement;
    placement.rect = m_frame->mainControlRect(name, &placement.visible);
    return placement;
}

bool HostWindow::drawerControlVisible(const char* name) {
    const skin::ComponentSkin* drawer = m_skin.findComponent("Drawer");
    // A drawer or control the skin does not describe counts as not visible.
    const skin::IControl* control = drawer ? drawer->findIControl(name) : nullptr;
    return control && control->visible;
}

void HostWindow::stageDone(int) {
    if (!m_splash) return;
    // The stage number passed in is ignored: paintSplash reads m_context.stage, which must be
    // advanced before this call for the bar to grow. UpdateWindow paints at once, since
    // startComponents is running inside the splash's timer handler and no paint message would be
    // fetched until it returns.
    InvalidateRect(m_splash, nullptr, FALSE);
    UpdateWindow(m_splash);
}

void HostWindow::hideSplash() {
    if (m_splash) ShowWindow(m_splash, SW_HIDE);
}

void HostWindow::addFontResource() {
    AddFontResource("tahoma.ttf");
    m_fontAdded = true;
}

HFONT HostWindow::createDrawerFont() {
    // Created once and handed out again on later calls. The window owns it and deletes it in
    // onDestroy, so callers must not.
    if (!m_drawerFont)
        m_drawerFont = CreateFont(12, 0, 0, 0, FW_SEMIBOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, "Tahoma");
    return m_drawerFont;
}

// This and the other drawer calls below rely on m_frame, which onCreate builds before the stages
// that use them.
void HostWindow::createScrollControls() { m_frame->drawer().createScrollControls(channelsList()); }
void HostWindow::setDrawerScrollPosition(int position) { m_frame->drawer().scrollControls().setPosition(position); }
void HostWindow::setDrawerScrollRange(int range) { m_frame->drawer().scrollControls().setRange(range); }

void HostWindow::attachFavorites(ComponentRecord& favorites, int32_t listId) {
    m_frame->drawer().attachFavorites(favorites, listId);
}

void HostWindow::favoritesListEvent(int32_t event, INT_PTR value) { m_frame->drawer().favorites().listEvent(event, value); }

void HostWindow::addToConnectionManager(ComponentRecord& record) { m_connections.addMedium(record); }

// ---- MessageFlash::Window ------------------------------------------------------

bool HostWindow::inFront() {
    // All three must hold: a window can be active in this thread yet hidden in the tray or
    // minimised, and then the user does not see the message.
    return GetActiveWindow() == m_window && IsWindowVisible(m_window) && !IsIconic(m_window);
}

bool HostWindow::trayInsteadOfCaption() { return m_context.systemTray && !IsWindowVisible(m_window); }
// Setting a timer that already runs restarts it, so repeated calls do not add a second one.
void HostWindow::startTimer() { SetTimer(m_window, kFlashTimer, 300, nullptr); }
void HostWindow::stopTimer() { KillTimer(m_window, kFlashTimer); }
void HostWindow::flashCaption(bool inverted) { FlashWindow(m_window, inverted ? TRUE : FALSE); }

namespace {

NOTIFYICONDATA trayData(HWND window, HICON icon, const char* tip) {
    NOTIFYICONDATA data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = kTrayIconId;
    // No callback message is set here; addTrayIcon adds it. A change of icon or tip leaves it out,
    // and the shell then keeps the one it has.
    data.uFlags = NIF_ICON | NIF_TIP;
    data.hIcon = icon;
    std::snprintf(data.szTip, sizeof data.szTip, "%s", tip);
    return data;
}

}  // namespace

void HostWindow::addTrayIcon() {
    NOTIFYICONDATA data = trayData(m_window, m_icons[0], "Tessivar");
    data.uFlags |= NIF_MESSAGE;
    data.uCallbackMessage = WM_TRAY_NOTIFY;
    // A refused add (the icon is still there) keeps the icon in use.
    if (Shell_NotifyIcon(NIM_ADD, &data)) m_trayAdded = true;
    // Whenever the shell restarts, the icon is added again.
    if (!m_taskbarCreated) m_taskbarCreated = RegisterWindowMessage("TaskbarCreated");
}

// Does nothing without an added icon, so both onDestroy and setSystemTray can call it whatever the
// state.
void HostWindow::removeTrayIcon() {
    if (!m_trayAdded) return;
    NOTIFYICONDATA data{};
    data.cbSize = sizeof data;
    data.hWnd = m_window;
    data.uID = kTrayIconId;
    Shell_NotifyIcon(NIM_DELETE, &data);
    m_trayAdded = false;
}

// Changes the window and the icon only. m_context.systemTray, which decides how minimising works
// and whether the icon returns after a shell restart, is not set here.
void HostWindow::setSystemTray(bool inUse) {
    if (inUse) {
        // A minimised window goes to the tray instead.
        if (IsIconic(m_window)) {
            // Restored before it is hidden, so that showing it from the tray later brings back a
            // normal window and not a minimised one.
            ShowWindow(m_window, SW_RESTORE);
            ShowWindow(m_window, SW_HIDE);
        }
        addTrayIcon();
    } else {
        // A window hidden in the tray comes back minimised.
        if (!IsWindowVisible(m_window)) {
            ShowWindow(m_window, SW_SHOW);
            ShowWindow(m_window, SW_MINIMIZE);
        }
        removeTrayIcon();
    }
}

void HostWindow::showTrayIcon(TrayIcon icon) {
    if (!m_trayAdded) return;
    // Both arrived states share the message tip and differ in the icon: the alternate one shows
    // the second icon, the other the normal one, so switching between them makes the icon blink.
    NOTIFYICONDATA data = icon == TrayIcon::Normal
                              ? trayData(m_window, m_icons[0], "Tessivar")
                              : trayData(m_window, m_icons[icon == TrayIcon::ArrivedAlternate ? 1 : 0],
                                         "Tessivar - A Message has Arrived");
    Shell_NotifyIcon(NIM_MODIFY, &data);
}
