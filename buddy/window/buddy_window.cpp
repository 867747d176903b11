// The buddy list window: initialisation, layout, painting, showing and
// hiding, and the routed events it serves.
#include "window/buddy_window.h"

#include <strings.h>

#include "commands/buddy_commands.h"
#include "commctrl.h"
#include "dialogs/prefs_pages.h"
#include "geometry/skin_geometry.h"
#include "paint/skin_painter.h"
#include "buddy_resource_ids.h"
#include "revision/buddy_revision.h"
#include "route_connect.h"
#include "window/window_geometry.h"
#include "wizard/buddy_wizard.h"

namespace buddy {
namespace {

constexpr const char* kWindowClass = "Buddy List : Tessivar";
// The component's name in the skin; the layout, the region, the widgets and the painted frame are
// all looked up by it.
constexpr const char* kComponent = "Buddy";
// Posted to the window itself: write BuddyList.dat now, and bring the
// scroll bar to the list's last reports.
constexpr UINT kSaveMessage = WM_APP + 1;
// Both messages are served in onAppMessage(), which acts only if the matching pending flag is
// still set.
constexpr UINT kScrollMessage = WM_APP + 2;
// Saves a chat medium asks for come at most this often (timer 2 waits for
// the next turn): a server-side list of thousands is a few writes, not one
// per buddy.
constexpr UINT_PTR kSaveTimerId = 2;
// After a save at tick 1000, a request at tick 1200 waits 300 ms on the timer, and one at 1500 or
// later is posted at once.
constexpr DWORD kSaveSpacingMs = 500;

// Colours of a list whose skin has no "list" control.
struct ListColours {
    // A COLORREF keeps blue in its high byte and red in its low one, so 0xFF0018 is red 0x18,
    // green 0 and blue 0xFF.
    COLORREF hoverText = 0xFFFFFF, hoverBack = 0xFF0018, selectedText = 0xFFFFFF, selectedBack = 0x804000,
             text = 0xFFFFFF, back = 0x804000;
};

// Falls back for each colour on its own, so a skin may name some colours and leave the rest to
// ListColours.
COLORREF colourOr(const skin::SkinControl* control, const char* name, COLORREF fallback)
{
    const skin::SkinColor* colour = control ? control->findColor(name) : nullptr;
    return colour ? colour->value() : fallback;
}

}  // namespace

// Only ties the parts together; skin, menus, window and list wait for initialise(). The file names
// are appended straight to userDirectory, so it must end in a separator.
BuddyListWindow::BuddyListWindow(HINSTANCE module, const std::string& userDirectory)
    : skin::ChildWindow(windowOptions(0xC6000000, Visibility::Hidden, WindowKind::ToolWindow)),
      m_module(module),
      m_userDirectory(userDirectory),
      m_skin(skinRevision()),
      m_rows(m_host),
      m_view(m_rows, m_host, m_options),
      m_presence(m_view, m_options, *this),
      m_addButton(widgetOptions()),
      m_removeButton(widgetOptions()),
      m_infoButton(widgetOptions()),
      m_closeButton(widgetOptions()),
      m_scrollUpButton(widgetOptions()),
      m_scrollDownButton(widgetOptions()),
      m_scrollBar(widgetOptions()),
      m_commands(std::make_unique<BuddyCommands>(*this)),
      m_pages(std::make_unique<PrefsPages>(*this)),
      m_wizard(std::make_unique<BuddyWizard>(*this))
{
    m_settings.setPath(userDirectory + "buddy.ini");
    m_file.setPath(userDirectory + "BuddyList.dat");
    // The view asks for saves through this and does not touch the file's timing itself: Save::Soon
    // may be put off and merged with others, any other value writes before returning.
    m_view.setSaver([this](Save when) { return when == Save::Soon ? scheduleSave() : saveBuddyList(); });
    AddFontResource("tahoma.ttf");
    InitCommonControls();  // the wizard's tree
    // The ids are what buttonPressed() and buttonReleased() switch on, and the owner is where the
    // buttons send those calls.
    const std::pair<skin::SkinButton*, int> buttons[] = {
        {&m_addButton, kAddButton},           {&m_removeButton, kRemoveButton},
        {&m_infoButton, kInfoButton},         {&m_closeButton, kCloseButton},
        {&m_scrollUpButton, kScrollUpButton}, {&m_scrollDownButton, kScrollDownButton},
    };
    for (auto [button, id] : buttons) {
        button->setId(id);
        button->setOwner(this);
    }
    m_scrollBar.setOwner(this);
}

// A save still waiting is written first, because its message or timer is no longer served once the
// window is gone. The wizard and the pages were built on *this, so they go while the rest is still
// whole.
BuddyListWindow::~BuddyListWindow()
{
    if (m_savePending)
        saveBuddyList();
    m_wizard.reset();
    m_pages.reset();
    for (HMENU menu : {m_menus.list, m_menus.buddyRows, m_menus.groupRows}) {
        if (menu)
            DestroyMenu(menu);
    }
    // The window goes before the tree it shows and the font its list uses.
    if (HWND own = window())
        DestroyWindow(own);
    if (m_rowFont)
        DeleteObject(m_rowFont);
    RemoveFontResource("tahoma.ttf");
}

// Comes before initialise(), as loadSkinOrExit() shows its error box over the host window.
void BuddyListWindow::setHost(HWND hostWindow, HINSTANCE hostInstance)
{
    m_host.setWindow(hostWindow);
    m_hostInstance = hostInstance;
}

// Null when the skin has no such component. Callers test for that and carry on with empty
// rectangles, no controls and default colours.
const skin::ComponentSkin* BuddyListWindow::component() const
{
    return m_skin.findComponent(kComponent);
}

// loadSkin() returns 0 on success. Any other result ends the whole process after the box is
// closed, so the steps after this call can count on a loaded skin.
void BuddyListWindow::loadSkinOrExit()
{
    m_skin.storeSkinDir(m_skinDirectory);
    m_skin.setPath(m_skinDirectory + "buddy.xml");
    if (m_skin.loadSkin() == 0)
        return;
    MessageBox(m_host.window(), "Buddy: Tessivar has had a catastrophic failure, exiting", "SKIN FILE ERROR", MB_OK);
    ExitProcess(static_cast<UINT>(-6));
}

// These handles are menu bars: the list and its rows are given the first popup below each, by
// GetSubMenu(menu, 0). The bars stay owned here and are destroyed in the destructor.
void BuddyListWindow::loadMenus()
{
    m_menus.list = LoadMenu(m_module, MAKEINTRESOURCE(IDM_LIST_MENU));
    m_menus.buddyRows = LoadMenu(m_module, MAKEINTRESOURCE(IDM_BUDDY_MENU));
    m_menus.groupRows = LoadMenu(m_module, MAKEINTRESOURCE(IDM_GROUP_MENU));
}

// The order matters: the skin is needed for any layout, the options for the window's style, and
// the window as the parent of the list and the widgets. The result is ShowWindow's, which tells
// whether the window was visible before the call.
INT_PTR BuddyListWindow::initialise()
{
    loadSkinOrExit();
    loadMenus();
    if (width() < kMinWidth)
        moveTo(rect().left, rect().top, rect().left + kMinWidth, rect().bottom);
    m_settings.readOptions(m_options);
    updateListMenuChecks();

    setParent(nullptr, m_module);
    // WS_EX_TOOLWINDOW keeps the window off the taskbar. It is chosen from the options just read
    // and has to be set before create() uses it.
    options().extendedStyle = m_options.showTaskbarEntry ? 0 : WS_EX_TOOLWINDOW;
    create(kWindowClass);
    const RECT before = rect();
    // The present place serves as the default, so a key missing from buddy.ini leaves that part of
    // the placement as it is.
    const RECT asked = m_settings.readPlacement(screenRect());
    const RECT placed = placeFromSettings(asked, before, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    moveTo(placed.left, placed.top, placed.right, placed.bottom);
    // The shape is worked out from the client size, so it follows the final move.
    applyBuddyRegion();

    createList();
    createWidgets();
    // The list and widgets exist by now even if the window starts hidden, so toggleVisible() has
    // only to show it.
    if (m_settings.readVisible()) {
        const INT_PTR shown = ShowWindow(window(), SW_SHOW);
        activate();
        return shown;
    }
    return ShowWindow(window(), SW_HIDE);
}

// Skin, row menus and sounds are handed over before the list is created, and the buddy file is
// loaded only once there is a list to hold its rows.
void BuddyListWindow::createList()
{
    const skin::ComponentSkin* buddy = component();
    const skin::IControl* list = buddy ? buddy->findIControl("list") : nullptr;
    // The placed "list" names the control that holds its colours. If any link of this chain is
    // missing, colours stays null and every colour takes its default.
    const char* colourControl = list && list->source ? list->source->c_str() : nullptr;
    const skin::SkinControl* colours = colourControl ? m_skin.findControl(colourControl) : nullptr;
    m_rows.setSkin(&m_skin, colourControl);
    auto popupOf = [](HMENU menu) { return menu ? GetSubMenu(menu, 0) : nullptr; };
    m_rows.setRowMenus(popupOf(m_menus.groupRows), popupOf(m_menus.buddyRows));
    EntrySounds sounds;
    if (const skin::SkinControl* control = m_skin.findControl("sounds")) {
        // A sound the skin lacks gives a null path, not an empty string.
        auto path = [&](const char* type) -> const char* {
            const skin::SkinSound* sound = control->findSound(type);
            return sound && sound->file ? sound->file->c_str() : nullptr;
        };
        sounds = EntrySounds{path("online"), path("offline"), path("maybe")};
    }
    m_view.setSounds(sounds);

    m_rowFont = CreateFont(12, 0, 0, 0, 600, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, "Tahoma");
    const ListColours defaults;
    ListCreateRecord record{};
    // layOut() has already set m_viewRect, by way of the moveTo() calls in initialise(); creating
    // the list before them would give it no proper place.
    record.rect = m_viewRect;
    record.parent = window();
    record.hoverTextColor = colourOr(colours, "hover-fore", defaults.hoverText);
    record.hoverBackColor = colourOr(colours, "hover-back", defaults.hoverBack);
    record.selectedTextColor = colourOr(colours, "select-fore", defaults.selectedText);
    record.selectedBackColor = colourOr(colours, "select-back", defaults.selectedBack);
    record.textColor = colourOr(colours, "normal-fore", defaults.text);
    record.backColor = colourOr(colours, "normal-back", defaults.back);
    record.groupBoxes = 1;
    record.selectOnClick = 1;
    record.reserved52[0] = 0;
    record.reserved52[1] = 1;
    record.reserved52[2] = 12;
    record.sortItems = 1;
    record.sortGroups = 0;
    record.indent = 11;
    record.visible = 1;
    record.font = m_rowFont;
    record.callback = m_listCallback;
    record.ownerMenu = m_menus.list ? GetSubMenu(m_menus.list, 0) : nullptr;
    m_rows.create(record);

    // The offline folder is in place before rows are loaded, and the mediums hear of the entries
    // only when all are in. The closing save writes the tree as it stands after both. It goes past
    // saveBuddyList(), so it does not count towards the spacing of later saves.
    if (m_options.useOfflineFolder)
        m_view.setOfflineFolder(true);
    m_file.load(m_view);
    m_view.announceEntriesToMediums();
    m_file.save(m_view);
}

void BuddyListWindow::createWidgets()
{
    const skin::ComponentSkin* buddy = component();
    // Gives two answers: the control to draw with, null if none is named, and through visible
    // whether the skin wants the widget shown. A widget the skin does not place counts as not
    // visible.
    auto controlOf = [&](const char* name, bool& visible) -> const skin::SkinControl* {
        const skin::IControl* placed = buddy ? buddy->findIControl(name) : nullptr;
        visible = placed && placed->visible;
        return placed && placed->source ? m_skin.findControl(*placed->source) : nullptr;
    };
    auto hideUnless = [](skin::ChildWindow& widget, bool visible) {
        if (!visible && widget.window())
            ShowWindow(widget.window(), SW_HIDE);
    };
    struct Made {
        skin::SkinButton& button;
        const char* className;
        const char* icontrol;
        HCURSOR cursor;
    };
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    const Made buttons[] = {
        {m_addButton, "buddyadd", "add", nullptr},
        {m_removeButton, "buddyremove", "remove", nullptr},
        {m_infoButton, "buddyinfo", "info", nullptr},
        {m_closeButton, "buddyclose", "close", nullptr},
        {m_scrollUpButton, "Buddy Scroll Up Button", "scrollup", arrow},
        {m_scrollDownButton, "Buddy Scroll Down Button", "scrolldown", arrow},
    };
    m_scrollBar.setPos(0);
    // Every button is created, even one the skin leaves out, and then hidden if need be. That way
    // layOut() and the button handlers need no special case for it.
    for (const Made& made : buttons) {
        bool visible = false;
        made.button.setControl(controlOf(made.icontrol, visible));
        made.button.create(window(), m_module, made.cursor, made.className);
        hideUnless(made.button, visible);
    }
    bool visible = false;
    m_scrollBar.setSkinElement(controlOf("scrollbar", visible));
    m_scrollBar.create(window(), m_module, "Buddy Scroll Bar");
    hideUnless(m_scrollBar, visible);
}

// The widgets are laid out by the clamped size, not the one asked for. Before the skin is parsed
// there are no rectangles to resolve, so only the window's own place changes.
void BuddyListWindow::moveTo(int left, int top, int right, int bottom)
{
    const RECT clamped = clampToScreen(RECT{left, top, right, bottom}, GetSystemMetrics(SM_CXSCREEN),
                                       GetSystemMetrics(SM_CYSCREEN));
    ChildWindow::moveTo(clamped.left, clamped.top, clamped.right, clamped.bottom);
    if (m_skin.parsed())
        layOut(clamped.right - clamped.left, clamped.bottom - clamped.top);
}

// Resolves each rectangle of the skin against the given size. A widget the skin does not place
// gets an empty rectangle and so takes up no room.
void BuddyListWindow::layOut(int width, int height)
{
    const skin::ComponentSkin* buddy = component();
    auto placeOf = [&](const char* name) {
        const skin::IControl* placed = buddy ? buddy->findIControl(name) : nullptr;
        return placed && placed->rect ? skin::resolveRect(*placed->rect, width, height) : RECT{};
    };
    m_viewRect = placeOf("list");
    ListCreateRecord move{};
    move.rect = m_viewRect;
    // The mask marks the rectangle as the field to apply; the rest of the record is left at zero.
    move.optionMask = LIST_OPTION_MOVE;
    m_rows.setOptions(move);
    // The step is the height of the list's area: top 40 and bottom 240 give 200.
    m_scrollBar.setStep(m_viewRect.bottom - m_viewRect.top);
    const std::pair<skin::ChildWindow*, const char*> widgets[] = {
        {&m_addButton, "add"},           {&m_removeButton, "remove"},         {&m_closeButton, "close"},
        {&m_infoButton, "info"},         {&m_scrollUpButton, "scrollup"},     {&m_scrollDownButton, "scrolldown"},
        {&m_scrollBar, "scrollbar"},
    };
    for (auto [widget, name] : widgets) {
        const RECT place = placeOf(name);
        widget->moveTo(place.left, place.top, place.right, place.bottom);
    }
}

// Once SetWindowRgn succeeds the system owns the region, so it is not deleted here. If the skin
// yields no region, the window keeps the shape it had.
void BuddyListWindow::applyBuddyRegion()
{
    const skin::ComponentSkin* buddy = component();
    if (!window() || !buddy)
        return;
    RECT client;
    GetClientRect(window(), &client);
    if (HRGN shape = skin::regionSetToRgn(buddy->mainRegion.regions, client.right, client.bottom))
        SetWindowRgn(window(), shape, TRUE);
}

void BuddyListWindow::onPaint(HDC dc)
{
    RECT client;
    GetClientRect(window(), &client);
    skin::paintSkinFrame(dc, m_skin, kComponent, client.right, client.bottom);
}

// saveBuddyList() kills the save timer, which makes it fire once for each request. The flag is
// tested because a timer message already queued can still arrive after KillTimer. Every other
// timer id drives the presence tick.
LRESULT BuddyListWindow::onTimer(UINT_PTR timerId)
{
    if (timerId == kSaveTimerId) {
        if (m_savePending)
            saveBuddyList();
        return 1;
    }
    m_presence.presenceTick();
    return 1;
}

// Starting it again under the same id replaces the running timer, so repeated calls do not add up
// to several ticks.
void BuddyListWindow::startPresenceTimer()
{
    if (window())
        SetTimer(window(), kPresenceTimerId, kPresenceTickMs, nullptr);
}

void BuddyListWindow::stopPresenceTimer()
{
    if (window())
        KillTimer(window(), kPresenceTimerId);
}

// SetFocus sends WM_SETFOCUS straight back to this window, and onSetFocus() calls activate()
// again. m_activating ends that loop at the second entry.
void BuddyListWindow::activate()
{
    if (!window() || m_activating)
        return;
    m_activating = true;
    BringWindowToTop(window());
    SetForegroundWindow(window());
    SetActiveWindow(window());
    SetFocus(window());
    SetWindowPos(window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_rows.view(LIST_VIEW_ACTIVATE, 0);
    m_activating = false;
}

LRESULT BuddyListWindow::onSetFocus()
{
    activate();
    return 0;
}

void BuddyListWindow::onNonClientLButtonDown()
{
    activate();
}

bool BuddyListWindow::toggleVisible()
{
    if (window() && IsWindowVisible(window())) {
        ShowWindow(window(), SW_HIDE);
        return false;
    }
    if (window())
        ShowWindow(window(), SW_SHOW);
    activate();
    return true;
}

// Unlike toggleVisible(), this does not bring up a hidden window: it returns false and leaves it
// hidden.
bool BuddyListWindow::makeTop()
{
    if (!window() || !IsWindowVisible(window()))
        return false;
    activate();
    return true;
}

// Asks the system while the window exists, so a place the user dragged it to is the one saved. The
// stored rectangle serves only before creation.
RECT BuddyListWindow::screenRect() const
{
    RECT place = rect();
    if (window())
        GetWindowRect(window(), &place);
    return place;
}

// Settles any waiting request as well: the timer is killed, and a kSaveMessage still in the queue
// finds the flag cleared and does nothing. The time is noted before the write, so a failed attempt
// counts towards the spacing too.
bool BuddyListWindow::saveBuddyList()
{
    if (m_savePending && window())
        KillTimer(window(), kSaveTimerId);
    m_savePending = false;
    m_lastSave = GetTickCount();
    return m_file.save(m_view);
}

// The first request of a burst sets m_savePending and the others return at once, so one write
// covers them all. True can therefore mean "will be saved", not "is saved". Without a window, or
// if neither the message nor the timer can be set up, the file is written on the spot.
bool BuddyListWindow::scheduleSave()
{
    if (m_savePending)
        return true;
    if (!window())
        return saveBuddyList();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x64 is 356
    // ms, which leaves 144 ms to wait. Before the first save, the full spacing is taken as already
    // past.
    const DWORD since = m_lastSave ? GetTickCount() - *m_lastSave : kSaveSpacingMs;
    if (since >= kSaveSpacingMs)
        m_savePending = PostMessage(window(), kSaveMessage, 0, 0) != FALSE;
    else
        m_savePending = SetTimer(window(), kSaveTimerId, kSaveSpacingMs - since, nullptr) != 0;
    return m_savePending || saveBuddyList();
}

LRESULT BuddyListWindow::onAppMessage(UINT message, WPARAM, LPARAM)
{
    if (message == kSaveMessage && m_savePending)
        saveBuddyList();
    else if (message == kScrollMessage && m_scroll.pending)
        updateScrollBar();
    return 0;
}

// The settings are written before the window is hidden; the other way round, "Visible" would be
// stored as false each time and the window would stay hidden at the next start.
void BuddyListWindow::hideAll()
{
    if (m_savePending)
        saveBuddyList();
    m_settings.save(m_options, window() && IsWindowVisible(window()), screenRect());
    if (window())
        ShowWindow(window(), SW_HIDE);
}

void BuddyListWindow::updateListMenuChecks()
{
    if (!m_menus.list)
        return;
    // MF_BYCOMMAND also searches the popups below a menu, so the ids can be set through the bar
    // itself.
    auto check = [&](UINT id, bool on) { CheckMenuItem(m_menus.list, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    check(ID_TOGGLE_ALWAYS_ON_TOP, m_alwaysOnTop);
    check(ID_USE_OFFLINE_FOLDER, m_options.useOfflineFolder);
    check(ID_SHOW_MEDIUM_ICONS, m_options.showMediumIcons);
    ListCreateRecord menu{};
    menu.optionMask = LIST_OPTION_OWNER_MENU;
    menu.ownerMenu = GetSubMenu(m_menus.list, 0);
    m_rows.setOptions(menu);
}

// Returns 0 when the variable is known, even if its value does not change, and 1 for a null or
// unknown name. The name's letter case does not matter.
int32_t BuddyListWindow::setVariableBool(const char* name, bool value)
{
    if (!name || strcasecmp(name, "always_on_top") != 0)
        return 1;
    if (value == m_alwaysOnTop)
        return 0;
    m_alwaysOnTop = value;
    updateListMenuChecks();
    if (window()) {
        // Leaving the topmost state must not take the focus from another window, hence
        // SWP_NOACTIVATE on that side only.
        SetWindowPos(window(), value ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | (value ? 0 : SWP_NOACTIVATE));
    }
    return 0;
}

// Replaces the whole list with a copy of the handles, so the caller's array need not outlive the
// call. A null array or a count of zero or less leaves it empty.
void BuddyListWindow::setMediumModules(int32_t count, const HMODULE* modules)
{
    m_mediumModules.clear();
    if (modules && count > 0)
        m_mediumModules.assign(modules, modules + count);
}

// Only the scroll buttons act on the press, with 1 for up and -1 for down, and run until released.
// The others wait for buttonReleased().
void BuddyListWindow::buttonPressed(skin::SkinButton& button)
{
    if (button.id() == kScrollUpButton || button.id() == kScrollDownButton)
        m_rows.view(LIST_VIEW_SCROLL_START, button.id() == kScrollUpButton ? 1 : -1);
}

void BuddyListWindow::buttonReleased(skin::SkinButton& button, skin::ReleasePlace place)
{
    switch (button.id()) {
    case kScrollUpButton:
    case kScrollDownButton:
        // Any release stops the scrolling, inside the button or not.
        m_rows.view(LIST_VIEW_SCROLL_STOP, 0);
        return;
    default:
        break;
    }
    // Sliding off a button before letting go calls its command off. The scroll buttons were dealt
    // with above, or the list would go on scrolling.
    if (place != skin::ReleasePlace::Inside)
        return;
    switch (button.id()) {
    case kAddButton:
        m_commands->add();
        break;
    case kRemoveButton:
        m_commands->remove();
        break;
    case kInfoButton:
        m_commands->info();
        break;
    // Close only hides the window; the list and its rows stay, and toggleVisible() shows them
    // again.
    case kCloseButton:
        if (window())
            ShowWindow(window(), SW_HIDE);
        break;
    default:
        break;
    }
}

// The user moved the bar, so the list follows. If the list reports the same position back,
// updateScrollBar() finds the bar already there and leaves it alone.
void BuddyListWindow::scrolledTo(skin::SkinScrollBar&, int position)
{
    m_rows.view(LIST_VIEW_SCROLL_TO, position);
}

void BuddyListWindow::listEvent(int32_t event, INT_PTR value, INT_PTR extra)
{
    if (event != LIST_EVENT_SCROLLED && event != LIST_EVENT_CONTENT_HEIGHT) {
        m_commands->listEvent(event, value, extra);
        return;
    }
    // The list reports its height on every row it adds: the bar follows
    // the last report once the queue is served, not each of thousands.
    (event == LIST_EVENT_SCROLLED ? m_scroll.position : m_scroll.range) = static_cast<int>(value);
    // A thousand height reports in one turn store a thousand values but post one message, and the
    // bar is set once, to the last value. Without a window, or if posting fails, the bar is
    // updated directly.
    if (!m_scroll.pending && window())
        m_scroll.pending = PostMessage(window(), kScrollMessage, 0, 0) != FALSE;
    if (!m_scroll.pending)
        updateScrollBar();
}

// The flag is cleared first, so a report that arrives while the bar is being changed can post a
// new message. The range goes before the position, which may only fit the new range. A value the
// list has not reported yet is skipped.
void BuddyListWindow::updateScrollBar()
{
    m_scroll.pending = false;
    if (m_scroll.range && *m_scroll.range != m_scrollBar.range())
        m_scrollBar.setRange(*m_scroll.range);
    if (m_scroll.position && *m_scroll.position != m_scrollBar.pos())
        m_scrollBar.setPos(*m_scroll.position);
}

// An entry is found by its key and medium together; 0 is returned if there is none. A rekey
// changes what the entry is looked up by, so it is written to the file at once and the result
// tells whether that worked. Other events go to m_presence.
int32_t BuddyListWindow::presenceEvent(const BuddyEvent& event)
{
    ServerEntry* entry = event.buddyKey ? m_view.findServerEntry(event.buddyKey, event.medium) : nullptr;
    if (!entry)
        return 0;
    if (event.event != BUDDY_REKEY)
        return m_presence.applyPresenceEvent(*entry, event);
    m_view.rekeyEntry(*entry, event.newKey, event.displayName);
    return m_file.save(m_view) ? 1 : 0;
}

// The event decides which record type the pointer is read as, so the two must match. A null record
// is tolerated in every case, and an event not listed here is returned as its own number.
int32_t BuddyListWindow::addCompPtr(int32_t event, void* record)
{
    switch (event) {
    case BUDDY_SIGNED_ON:
    case BUDDY_SIGNED_OFF:
    case BUDDY_MAYBE_ONLINE:
    case BUDDY_AWAY:
    case BUDDY_BACK:
    case BUDDY_IDLE:
    case BUDDY_NOT_IDLE:
    case BUDDY_REKEY:
        return record ? presenceEvent(*static_cast<const BuddyEvent*>(record)) : 0;
    case BUDDY_NEW_ENTRY: {
        if (const auto* entry = static_cast<const BuddyEntryRecord*>(record))
            m_view.addServerEntryPath(entry->group, entry->buddy, entry->buddyKey, entry->medium, entry->displayName);
        // An open wizard shows the same groups and buddies, so it is told of the change. This and
        // the result of 1 do not depend on a record being passed.
        m_wizard->treeChanged();
        return 1;
    }
    case BUDDY_ITEM_MENU: {
        const auto* menu = static_cast<const BuddyItemMenuRecord*>(record);
        ServerEntry* entry = menu && menu->buddyKey ? m_view.findServerEntry(menu->buddyKey, menu->medium) : nullptr;
        // The menu is attached to the entry's own row; an unknown entry gives 0.
        return entry ? m_rows.setMenu(entry->rowId, menu->menu) : 0;
    }
    default:
        return event;
    }
}

}  // namespace buddy
