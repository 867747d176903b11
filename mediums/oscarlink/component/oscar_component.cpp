// The component's parts: their start, their end and the event entry.
#include "oscar_component.h"

#include "commands.h"
#include "connect_events.h"
#include "dialog_procedures.h"
#include "route_connect.h"
#include "self_events.h"
#include "winuser.h"

namespace oscar {

// Members are built in the order OscarParts declares them. core takes settings and the address of
// hostSink, thread takes core, and the pages take gui, so a member must stay declared after those
// it is built from.
OscarParts::OscarParts(const medium::ComponentPlace& place)
    : hostSink(place.hostWindow, place.module),
      core(settings, &hostSink, place.number),
      thread(core),
      gui{core, place.module, place.hostWindow},
      connectionPage(gui),
      wizardPage(gui),
      preferences(gui),
      buddyWizard(gui) {}

void OscarParts::begin() {
    menus.load(gui.module, core.menus());
    // The dialog procedures are plain callbacks that reach the medium through dialogGui(), and the
    // ones for profiles ignore clicks while it is null.
    setDialogGui(&gui);
}

// The windows go first, while dialogGui() still gives their procedures a context. The menus follow
// under the guard, once no dialog is left.
void OscarParts::end() {
    destroyDialogs();
    setDialogGui(nullptr);
    OscarCore::Guard guard(core);
    menus.destroy(core.menus(), core.interests().menu);
}

void OscarParts::destroyDialogs() {
    connectionPage.destroy();
    wizardPage.destroy();
    preferences.cancel();
    buddyWizard.destroy();
    // The handles are copied and their slots cleared under the guard, but the windows are
    // destroyed after it is released, because DestroyWindow runs each procedure's WM_DESTROY
    // before it returns.
    OscarDialogs open;
    {
        OscarCore::Guard guard(core);
        open = core.dialogs();
        core.dialogs() = OscarDialogs{};
    }
    std::vector<HWND> windows = {open.buddyInfo,        open.directoryInfo,      open.aimResults,
                                 open.icqResults,       open.aimProgress,        open.icqProgress,
                                 open.icqDetailsDialog, open.changePassword,     open.passwordProgress,
                                 open.formatName,       open.formatProgress,     open.profileDirectory,
                                 open.sendInstantMessage, open.alertEditor,      open.chooseSession};
    windows.insert(windows.end(), open.aimSearch.begin(), open.aimSearch.end());
    windows.insert(windows.end(), open.icqSearch.begin(), open.icqSearch.end());
    windows.insert(windows.end(), open.authorizationRequests.begin(), open.authorizationRequests.end());
    // Destroying one window also destroys those it owns, so each handle is tested again just
    // before its turn.
    for (HWND window : windows)
        if (window && IsWindow(window)) DestroyWindow(window);
}

void OscarParts::onEvent(int32_t event, void* record) {
    // This event carries a number in the pointer itself. It is handled before the null test, which
    // would otherwise drop the value 0.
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
    case CONNECT_OPEN_CONVERSATION: onOpenConversation(core, *static_cast<OpenConversationRecord*>(record)); break;
    case CONNECT_CONVERSATION_CLOSED: onConversationClosed(core, *static_cast<MessageRecord*>(record)); break;
    case CONNECT_SELF_EVENT: onSelfEvent(gui, *static_cast<SelfEventRecord*>(record)); break;
    case CONNECT_MEDIUM_COMMAND: runMediumCommand(gui, *static_cast<MediumCommandRecord*>(record)); break;
    case CONNECT_LIST_BUTTON: onListButton(gui, *static_cast<ListButtonRecord*>(record)); break;
    default: break;
    }
}

// Returns 0 when the component has no parts, without showing anything.
int32_t OscarComponent::buddyWizardShow(int32_t mode, HWND parent, const char* group, const char* buddy,
                                        int32_t import, int32_t keepGroups, const char* path) {
    OscarParts* medium = parts();
    return medium ? medium->buddyWizard.show(mode, parent, group, buddy, import, keepGroups, path) : 0;
}

void OscarComponent::buddyWizardEnd() {
    if (OscarParts* medium = parts()) medium->buddyWizard.destroy();
}

}  // namespace oscar
