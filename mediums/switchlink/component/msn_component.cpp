// The component's parts: their start, their end and the event entry.
#include "msn_component.h"

#include "events.h"
#include "menu_commands.h"
#include "route_connect.h"
#include "self_events.h"
#include "winuser.h"

namespace msn {

// Builds the component's parts around one core and sorts the host's events by number to the
// handlers that work on it. The order of the members matters: settings and hostSink exist before
// the core takes them, the core before the thread and gui, and gui before the pages that keep to
// it. begin loads the menus into the core, and end takes the pages and dialogs down before those
// menus.
MsnParts::MsnParts(const medium::ComponentPlace& place)
    : hostSink(place.hostWindow, place.module),
      core(settings, &hostSink, place.number),
      thread(core, runNetworkThread),
      gui{core, place.module, place.hostWindow, {}},
      connectionPage(gui),
      wizardPage(gui),
      buddyWizardPage(gui),
      preferences(gui) {}

void MsnParts::begin() { menus.load(gui.module, core.menus()); }

void MsnParts::end() {
    connectionPage.destroy();
    wizardPage.destroy();
    buddyWizardPage.destroy();
    preferences.cancel();
    gui.dialogs.destroyAll();
    // Taken only now, because destroying a window runs its procedure on this thread and the lock
    // is not held around dialogs; the menu handles are shared through the core and are cleared
    // under it.
    MsnCore::Guard guard(core);
    menus.destroy(core.menus());
}

void MsnParts::onEvent(int32_t event, void* record) {
    // The value travels in the pointer itself, so 0 (back) arrives as a null record. It has to be
    // served before the null check below, which would drop it.
    if (event == CONNECT_AWAY) {
        onAwayCommand(core, reinterpret_cast<intptr_t>(record));
        return;
    }
    if (!record) return;
    switch (event) {
    case CONNECT_ENTRY_ANNOUNCED: onEntryAnnounced(core, *static_cast<BuddyEntryRecord*>(record)); break;
    case CONNECT_ENTRY_REMOVED: onEntryRemoved(core, *static_cast<BuddyEntryRecord*>(record)); break;
    case CONNECT_CONSOLE_CLOSED: onConsoleClosed(core, *static_cast<MessageRecord*>(record)); break;
    case CONNECT_TYPED_MESSAGE: onTypedMessage(core, *static_cast<MessageRecord*>(record)); break;
    case CONNECT_TYPING: onTyping(core, *static_cast<MessageRecord*>(record)); break;
    case CONNECT_OPEN_CONVERSATION: onOpenConversation(core, *static_cast<OpenConversationRecord*>(record)); break;
    case CONNECT_CONVERSATION_CLOSED: onConversationClosed(core, *static_cast<MessageRecord*>(record)); break;
    case CONNECT_SELF_EVENT: onSelfEvent(gui, *static_cast<SelfEventRecord*>(record)); break;
    case CONNECT_MEDIUM_COMMAND: runMediumCommand(gui, *static_cast<MediumCommandRecord*>(record)); break;
    case CONNECT_LIST_BUTTON: onListButton(gui, *static_cast<ListButtonRecord*>(record)); break;
    default: break;
    }
}

int32_t MsnComponent::buddyWizardShow(int32_t mode, HWND parent, const char* group, const char* buddy) {
    MsnParts* medium = parts();
    return medium ? medium->buddyWizardPage.show(mode, parent, group, buddy) : 0;
}

void MsnComponent::buddyWizardEnd() {
    if (MsnParts* medium = parts()) medium->buddyWizardPage.destroy();
}

}  // namespace msn
