// Relaying the favorites component's entries into the drawer's list.
#include "frame/drawer_favorites.h"

namespace frame {

namespace {

// Takes the favorites component's window messages on a child window and turns them into commands
// for the list component. attach connects the two, after which clear and add keep m_rows in step
// with the list, pairing each row id with its text. Work that has to wait until the current call
// is over, such as opening a double-clicked row or showing the list after a refill, is posted to
// the same window and runs from the message loop.
const char* const kRelayClass = "Tessivar Favorites Relay";
constexpr UINT kOpenPending = WM_USER + 100;
constexpr UINT kRefilled = WM_USER + 101;

// A null or unreadable bitmap gives an empty rectangle, so an entry without a second image needs
// no special case.
RECT bitmapRect(HBITMAP bitmap)
{
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof info, &info))
        return RECT{0, 0, 0, 0};
    return RECT{0, 0, info.bmWidth, info.bmHeight};
}

}  // namespace

DrawerFavorites::~DrawerFavorites()
{
    if (m_relay && IsWindow(m_relay)) {
        // Cleared first, so that messages sent during destruction get default handling instead of
        // reaching an object being torn down. The IsWindow test covers a main window that has
        // already destroyed its children.
        SetWindowLongPtr(m_relay, GWLP_USERDATA, 0);
        DestroyWindow(m_relay);
    }
}

void DrawerFavorites::attach(HWND mainWindow, HINSTANCE instance, AddCompPtrFn list, int32_t listId,
                             const Component& component)
{
    // The relay is made once; a second attach changes nothing while the first one holds.
    if (m_relay || !list || listId < 0 || !component.setList)
        return;
    WNDCLASS relayClass{};
    relayClass.lpfnWndProc = &DrawerFavorites::relayProcedure;
    relayClass.hInstance = instance;
    relayClass.lpszClassName = kRelayClass;
    RegisterClass(&relayClass);  // already there from an earlier window: as good
    m_relay = CreateWindowEx(0, kRelayClass, "", WS_CHILD, 0, 0, 0, 0, mainWindow, nullptr, instance, nullptr);
    if (!m_relay)
        return;
    // The pointer and the members below must be set before setList and refreshList, because the
    // component may send its clear and add messages from within those calls, and their handlers
    // use m_list and m_listId.
    SetWindowLongPtr(m_relay, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_list = list;
    m_listId = listId;
    m_component = component;
    m_component.setList(m_relay);
    if (m_component.refreshList)
        m_component.refreshList();
}

LRESULT CALLBACK DrawerFavorites::relayProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<DrawerFavorites*>(GetWindowLongPtr(window, GWLP_USERDATA));
    // Messages sent while CreateWindowEx is still running arrive before the pointer is stored and
    // end here.
    if (!self)
        return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_FAVORITES_CLEAR:
        self->clear();
        return 0;
    case WM_FAVORITES_ADD:
        if (wParam)
            self->add(*reinterpret_cast<const FavoritesEntry*>(wParam));
        return 0;
    case kOpenPending:
        self->openPending();
        return 0;
    case kRefilled:
        self->m_refilling = false;
        // Checked again, since the drawer may have closed between the clear and this message.
        if (self->m_shown)
            self->setVisible(true);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

void DrawerFavorites::setVisible(bool visible)
{
    ListCreateRecord options{};
    options.visible = visible ? 1 : 0;
    options.optionMask = LIST_OPTION_VISIBLE;
    ListCommand command{m_listId, LIST_ITEM_OPTIONS, reinterpret_cast<INT_PTR>(&options)};
    m_list(LIST_ITEMS, &command);
}

void DrawerFavorites::clear()
{
    // The entries follow the clear within the same call of the component.
    if (m_shown && !m_refilling) {
        // Set so that a second clear before kRefilled arrives neither hides the list again nor
        // posts another message.
        m_refilling = true;
        setVisible(false);
        PostMessage(m_relay, kRefilled, 0, 0);
    }
    // Last first: each row then goes from the end of the list's own tables.
    for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row) {
        ListCommand remove{m_listId, LIST_ITEM_REMOVE, reinterpret_cast<INT_PTR>(&row->id)};
        m_list(LIST_ITEMS, &remove);
    }
    m_rows.clear();
}

void DrawerFavorites::add(const FavoritesEntry& entry)
{
    // Normal and hovered rows show the first image, a selected row the second.
    HBITMAP images[3] = {entry.image, entry.image, entry.secondImage};
    RECT sources[3] = {bitmapRect(entry.image), bitmapRect(entry.image), bitmapRect(entry.secondImage)};
    IconSlot icon{};
    // Without a first image the slot stays but is empty, with no images and state -1, even if the
    // entry has a second image.
    icon.imageCount = entry.image ? 3 : 0;
    icon.images = images;
    icon.sourceRects = sources;
    icon.state = entry.image ? 0 : -1;

    std::string text = entry.text ? entry.text : "";
    ListItem item{};
    item.leftIconCount = 1;
    item.leftIcons = &icon;
    item.position = -1;
    item.parentId = -1;
    item.id = -1;
    item.hoverTextColor = kListWindowColor;
    item.selectedTextColor = kListWindowColor;
    item.textColor = kListWindowColor;
    item.text = text.data();
    ListCommand command{m_listId, LIST_ITEM_ADD, reinterpret_cast<INT_PTR>(&item)};
    const int32_t id = m_list(LIST_ITEMS, &command);
    // A negative result means the list took no row, so none is remembered. The text is moved only
    // now, after the command that pointed into it has returned.
    if (id >= 0)
        m_rows.push_back(Row{id, std::move(text)});
}

void DrawerFavorites::listEvent(int32_t event, INT_PTR value)
{
    if (event != LIST_EVENT_DOUBLE_CLICK || !value || !m_relay)
        return;
    const auto* item = reinterpret_cast<const ListItem*>(value);
    for (const Row& row : m_rows) {
        if (row.id == item->id) {
            // The text is copied rather than the id, because a refill before the posted message
            // arrives would clear m_rows.
            m_pending.push_back(row.text);
            PostMessage(m_relay, kOpenPending, 0, 0);
            return;
        }
    }
}

void DrawerFavorites::openPending()
{
    while (!m_pending.empty()) {
        const std::string text = std::move(m_pending.front());
        // Removed before the callback, which may refill the list or bring in further clicks; the
        // queue is then already consistent. Two quick clicks post two messages: the first may open
        // both texts, and the second then finds the queue empty.
        m_pending.pop_front();
        if (m_component.onDblClick)
            m_component.onDblClick(text.c_str());
    }
}

}  // namespace frame
