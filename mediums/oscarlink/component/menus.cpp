// Loading and destroying the component's menus.
#include "menus.h"

#include "resource_ids.h"
#include "winuser.h"

namespace oscar {

// Fills the shared set of menu handles and destroys it again. The popups from the resources go
// through m_loaded, which also destroys them, while the topics menu is built here and has to be
// destroyed by hand. A topic's place in this array is its offset from ID_FIRST_ICQ_TOPIC, so
// reordering the names changes which command each one sends.
const char* const kIcqTopics[51] = {
    "Art", "Cars", "Celebrity Fans", "Collections", "Computers", "Culture", "Fitness", "Games", "Hobbies",
    "ICQ - Help", "Internet", "Lifestyle", "Movies and TV", "Music", "Outdoors", "Parenting", "Pets and Animals",
    "Religion", "Science", "Skills", "Sports", "Web Design", "Ecology", "News and Media", "Government", "Business",
    "Mystics", "Travel", "Astronomy", "Space", "Clothing", "Parties", "Women", "Social science", "60's", "70's",
    "80's", "50's", "Finance and Corporate", "Entertainment", "Consumer Electronic", "Retail Stores",
    "Health and Beauty", "Media", "Household Products", "Mail Order Catalog", "Business Services",
    "Audio and Visual", "Sporting and Athletic", "Publishing", "Home Automation",
};

void ComponentMenus::load(HINSTANCE module, OscarMenus& menus) {
    auto popup = [&](int id) { return m_loaded.popup(module, id); };
    menus.aimConsole = popup(IDM_AIM_CONSOLE);
    menus.icqConsole = popup(IDM_ICQ_CONSOLE);
    menus.icqConsoleAuth = popup(IDM_ICQ_CONSOLE_AUTH);
    menus.conversation = popup(IDM_CONVERSATION);
    menus.blockedConversation = popup(IDM_BLOCKED_CONVERSATION);
    menus.aimRow = popup(IDM_AIM_ROW);
    menus.aimRowAlert = popup(IDM_AIM_ROW_ALERT);
    menus.icqRow = popup(IDM_ICQ_ROW);
    menus.icqRowAlert = popup(IDM_ICQ_ROW_ALERT);
    menus.icqTopics = CreatePopupMenu();
    // "Computers" is at index 4 and gets ID_FIRST_ICQ_TOPIC + 4. The bound must match the array's
    // size.
    for (int i = 0; i < 51; ++i) AppendMenu(menus.icqTopics, MF_STRING, ID_FIRST_ICQ_TOPIC + i, kIcqTopics[i]);
}

void ComponentMenus::destroy(OscarMenus& menus, HMENU& interests) {
    m_loaded.destroy();
    if (menus.icqTopics) DestroyMenu(menus.icqTopics);
    if (interests) DestroyMenu(interests);
    interests = nullptr;
    // Clears the handles just destroyed, so that a later call finds null instead of destroying the
    // topics menu twice.
    menus = OscarMenus{};
}

}  // namespace oscar
