// The commands of buddy-list rows and the Info button: a conversation with
// the buddy, its alert, its profile page.
#include <string.h>
#include <strings.h>

#include "dialogs.h"
#include "menu_commands.h"
#include "resource_ids.h"
#include "winuser.h"

namespace msn {

namespace {

// Row commands 4028 to 4030 need a connected session (4029 and 4030 name no
// item of the medium's menus, and do nothing past that).
constexpr int32_t kLastCommandNeedingConnection = 4030;

// 4028: from the one connected session, or from the one the user picks.
void sendInstantMessage(GuiContext& gui, const std::string& key) {
    std::string login, displayName;
    if (!splitBuddyKey(key, login, &displayName)) return;
    // The outcome is only noted under the lock and acted on after the block, because the box and
    // the session chooser put up windows and must not run while the lock is held.
    enum class Then { Nothing, SayOffline, ChooseSession } then = Then::Nothing;
    {
        MsnCore::Guard guard(gui.core);
        int connected = 0;
        // This session is used only when the count comes out as 1; with two or more connected, the
        // user picks one instead.
        MsnSession* session = lastConnectedSession(gui.core, guard, &connected);
        KnownBuddy* buddy = gui.core.knownBuddies(guard).find(login);
        // runRowCommand released the lock after its own connection check, so the session can be
        // gone by now; that case, like an unknown buddy, ends without a message.
        if (!buddy || !session) return;
        if (!buddy->online)
            then = Then::SayOffline;
        else if (connected > 1)
            then = Then::ChooseSession;
        else
            openConversationWith(gui.core, guard, *session, login, displayName);
    }
    if (then == Then::SayOffline) showBox(nullptr, "Buddy Offline: User is not online.", "Buddy Offline");
    if (then == Then::ChooseSession) openSessionChooser(gui, login);
}

void removeBuddyAlert(GuiContext& gui, const std::string& key) {
    std::string login;
    if (!splitBuddyKey(key, login)) return;
    MsnCore::Guard guard(gui.core);
    medium::BuddyAlertList& alerts = gui.core.settings().alerts;
    medium::BuddyAlert* alert = alerts.findBuddyAlert(login);
    // The result of the search may be used only after isFound accepts it.
    if (!medium::isFound(alert)) return;
    alerts.freeBuddyAlert(alert);
    // With the alert gone the row goes back from the alert menu to the plain one. The outbox takes
    // the row's full key here, while the alert list is searched by login.
    gui.core.outbox().buddyItemMenu(key, gui.core.menus().buddyRow);
}

}  // namespace

bool openConversationWith(MsnCore& core, MsnCore::Locked locked, MsnSession& session, const std::string& login,
                          const std::string& displayName) {
    if (core.windows(locked).findByName(session.cid, displayName)) return false;
    // The callback below carries the cid and not the session reference, since the session may have
    // ended by the time the window exists.
    const int32_t cid = session.cid;
    // Read now and copied into the callback, so the menu shows the block list as it stood when the
    // window was asked for.
    const bool blocked = session.blockList.find(login) != nullptr;
    core.outbox().openConversation(cid, displayName, true, true,
                                   [&core, cid, login, displayName, blocked](int32_t windowId) {
                                       MsnCore::Guard guard(core);
                                       // A session that ended in the meantime gets neither the
                                       // menu nor an entry in the window list.
                                       if (!core.findSessionById(guard, cid)) return;
                                       MsnMenus& menus = core.menus();
                                       core.outbox().talkItemMenu(cid, std::string(), windowId,
                                                                  ITEM_MENU_CONVERSATION,
                                                                  blocked ? menus.blockedConversation
                                                                          : menus.conversation);
                                       core.windows(guard).add(displayName, login, windowId, cid);
                                   });
    return true;
}

void runRowCommand(GuiContext& gui, int32_t command, const std::string& key) {
    // The test relies on the numbering of the commands. Editing or removing an alert and viewing a
    // profile fall outside the range, so they work without a connection.
    if (command >= ID_SEND_IM && command <= kLastCommandNeedingConnection) {
        bool connected;
        {
            // Held just for the question, so that the box below is shown without the lock.
            MsnCore::Guard guard(gui.core);
            connected = lastConnectedSession(gui.core, guard) != nullptr;
        }
        if (!connected) {
            showBox(gui.hostWindow, "User offline: You're not connected to MSN!", "User offline");
            return;
        }
    }
    std::string login;
    switch (command) {
    case ID_SEND_IM: sendInstantMessage(gui, key); break;
    case ID_BUDDY_ALERT:
        if (splitBuddyKey(key, login)) openAlertEditor(gui, login);
        break;
    case ID_REMOVE_BUDDY_ALERT: removeBuddyAlert(gui, key); break;
    case ID_VIEW_PROFILE:
        if (splitBuddyKey(key, login)) openProfilePage(gui, login);
        break;
    default: break;
    }
}

void onListButton(GuiContext& gui, const ListButtonRecord& record) {
    if (record.medium != MEDIUM_MSN || !record.action || !record.button || !record.buddyKey) return;
    // The action must match exactly, the button in any case: "Info" and "INFO" both pass,
    // "Button_Down" does not.
    if (strcmp(record.action, "button_down") != 0 || strcasecmp(record.button, "info") != 0) return;
    std::string login;
    // The length limit bounds the read of the host's string; a longer key is cut at 4096 bytes
    // before it is split.
    if (!splitBuddyKey(std::string(record.buddyKey, strnlen(record.buddyKey, 4096)), login)) return;
    {
        MsnCore::Guard guard(gui.core);
        // Only a buddy the medium knows opens a page. The lock ends with this block, before the
        // page is opened.
        if (!gui.core.knownBuddies(guard).find(login)) return;
    }
    openProfilePage(gui, login);
}

}  // namespace msn
