// Event 100's dispatch, the commands of a session's console and
// conversation windows, and the session events 21 and 34.
#include <string.h>

#include "commands.h"
#include "dialogs.h"
#include "menu_commands.h"
#include "resource_ids.h"
#include "winuser.h"

namespace msn {

namespace {

// Turns menu commands and host events into changes of a session, made under the core's lock, and
// opens dialogs once it is released. runMediumCommand copies the record's strings and picks the
// path: without a session only row commands run; with one, runSessionCommand goes first and row
// commands are the fallback. Taking a session down here means setting its flags and waking the
// loop, which acts on them in its next cycle. The helpers that take a session expect their caller
// to hold the lock.
std::string copyOf(const char* text) { return text ? std::string(text, strnlen(text, 4096)) : std::string(); }

// The status word of each "Set Status" command.
struct StatusCommand {
    int32_t command;
    const char* status;
};
constexpr StatusCommand kStatusCommands[] = {
    {ID_STATUS_ONLINE, "NLN"},        {ID_STATUS_AWAY, "AWY"},          {ID_STATUS_BUSY, "BSY"},
    {ID_STATUS_BE_RIGHT_BACK, "BRB"}, {ID_STATUS_ON_THE_PHONE, "PHN"}, {ID_STATUS_OUT_TO_LUNCH, "LUN"},
    {ID_STATUS_APPEAR_OFFLINE, "HDN"},
};

// The session is taken down in the next cycle and stays down in its console.
void disconnect(MsnCore& core, MsnSession& session) {
    core.outbox().printToConsole(session, "Disconnected.");
    core.outbox().awayCleared(session);
    session.reconnect.reset();
    // destroy 0 keeps the session and its console, dropNow 1 asks for the connection to go, and
    // stayOffline 1 holds it down until ID_RECONNECT clears the flag.
    session.destroy = 0;
    session.dropNow = 1;
    session.stayOffline = 1;
    core.wakeLoop();
}

// The window's buddy moves from one of the session's lists to the other,
// on the server and here, and the window's menu follows. The entry is the
// one of the window's buddy: the lists' friendly names are often the
// login, not the name the window shows.
void moveWindowBuddy(MsnCore& core, MsnSession& session, ConversationWindow& window, bool block) {
    EntryList& from = block ? session.allowList : session.blockList;
    EntryList& to = block ? session.blockList : session.allowList;
    ListEntry* entry = from.find(window.buddy);
    // A buddy already on the target list, or absent from the source list, is left alone, so
    // choosing Block twice sends nothing the second time.
    if (to.find(window.buddy) || !entry) return;
    const std::string login = entry->name, friendlyName = entry->friendlyName;
    // The removal is sent before the addition: a block takes the user off "AL" and then puts them
    // on "BL", so the server is not asked to hold the user on both lists at once.
    sendListChange(core, session, false, block ? "AL" : "BL", login);
    to.add(login, friendlyName);
    sendListChange(core, session, true, block ? "BL" : "AL", login, friendlyName);
    MsnMenus& menus = core.menus();
    core.outbox().talkItemMenu(session.cid, std::string(), window.windowId, ITEM_MENU_CONVERSATION,
                               block ? menus.blockedConversation : menus.conversation);
    // Comes last because `entry` points into this list and must not be used once it is removed.
    from.remove(entry);
}

void block(MsnCore& core, MsnSession& session, int32_t windowId, const std::string& name) {
    // held() stands for the lock runSessionCommand has already taken; the function must not be
    // called without it.
    ConversationWindow* window = core.windows(core.held()).findById(session.cid, windowId);
    if (!window) return;
    moveWindowBuddy(core, session, *window, true);
    Switchboard* board = core.findSwitchboardByWindow(session, windowId);
    if (!board) return;
    // With a single participant the conversation is closed along with the block. With more,
    // closing it would cut off the others too, so it stays open and the window says that the block
    // has no effect there.
    if (board->participantCount() == 1) {
        core.closeSwitchboard(session, *board);
        core.wakeLoop();
    } else {
        core.outbox().printToWindow(session, windowId, "Your block of %s will not take affect for this conversation.",
                                    name.c_str());
    }
}

void unblock(MsnCore& core, MsnSession& session, int32_t windowId) {
    if (ConversationWindow* window = core.windows(core.held()).findById(session.cid, windowId))
        moveWindowBuddy(core, session, *window, false);
}

bool isRowCommand(int32_t command) {
    // runMediumCommand passes a row command on only through this test, so a new one must be
    // numbered from ID_SEND_IM to ID_VIEW_PROFILE or be named here like ID_BUDDY_ALERT.
    return command == ID_BUDDY_ALERT || (command >= ID_SEND_IM && command <= ID_VIEW_PROFILE);
}

}  // namespace

bool runSessionCommand(GuiContext& gui, int32_t cid, int32_t command, int32_t windowId, const std::string& name) {
    std::string login, displayName;
    {
        MsnCore::Guard guard(gui.core);
        MsnSession* session = gui.core.findSessionById(guard, cid);
        // True although nothing was done: a command for a session that is gone is used up here and
        // not tried as a row command.
        if (!session) return true;
        for (const StatusCommand& status : kStatusCommands)
            if (status.command == command) {
                sendStatus(gui.core, *session, status.status);
                return true;
            }
        switch (command) {
        case ID_DISCONNECT: disconnect(gui.core, *session); return true;
        case ID_RECONNECT:
            // Lifts the hold that disconnect and onConsoleClosed put on the session, then wakes
            // the loop to act on it.
            session->stayOffline = 0;
            gui.core.wakeLoop();
            return true;
        case ID_BLOCK: block(gui.core, *session, windowId, name); return true;
        case ID_UNBLOCK: unblock(gui.core, *session, windowId); return true;
        case ID_SET_DISPLAY_NAME:
        // These two leave the switch without returning, so their dialogs open below, after the
        // guard's scope has ended.
        case ID_INVITE: break;
        default: return false;
        }
        // Copied under the lock, since the session pointer must not be used after it.
        login = session->login;
        displayName = session->displayName;
    }
    // Only ID_SET_DISPLAY_NAME and ID_INVITE get this far, so the else branch is the invitation.
    if (command == ID_SET_DISPLAY_NAME)
        openDisplayNameDialog(gui, login, displayName);
    else
        openInviteDialog(gui, login, windowId);
    return true;
}

void runMediumCommand(GuiContext& gui, const MediumCommandRecord& record) {
    if (record.medium != MEDIUM_MSN) return;
    const int32_t command = record.command;
    const std::string key = copyOf(record.buddyKey);
    if (record.cid == -1) {
        if (isRowCommand(command)) runRowCommand(gui, command, key);
        return;
    }
    // A conversation's commands name its window by id and by name.
    const std::string name = record.name ? copyOf(record.name) : key;
    // The order matters: false means the session exists but has no such command, and only then is
    // it tried on the buddy's row.
    if (!runSessionCommand(gui, record.cid, command, record.window, name) && isRowCommand(command))
        runRowCommand(gui, command, key);
}

void onConsoleClosed(MsnCore& core, const MessageRecord& record) {
    if (record.medium != MEDIUM_MSN) return;
    MsnCore::Guard guard(core);
    MsnSession* session = core.findSessionById(guard, record.cid);
    if (!session) return;
    core.outbox().printToConsole(*session, "Disconnected.");
    core.outbox().awayCleared(*session);
    session->dropNow = 1;
    // dropNow is set either way; the window id only decides whether the session is given up or
    // kept.
    if (record.windowId == -1) {
        session->destroy = 1;
    } else {
        session->destroy = 0;
        session->stayOffline = 1;
    }
    core.wakeLoop();
}

void onAwayCommand(MsnCore& core, intptr_t value) {
    // The value is the event's raw pointer turned into a number, so anything but 0 and 1 is
    // ignored.
    if (value != 0 && value != 1) return;
    MsnCore::Guard guard(core);
    // Back sends "NLN" whatever status was set before; a session that was "BSY" does not return to
    // it.
    for (auto& session : core.sessions(guard)) sendStatus(core, *session, value == 1 ? "AWY" : "NLN");
}

}  // namespace msn
