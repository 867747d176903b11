// The component's life and its event entry.
#include "oscar_component.h"

#include "commands.h"
#include "connect_events.h"
#include "dialog_procedures.h"
#include "route_connect.h"
#include "self_events.h"
#include "winuser.h"

namespace oscar {

OscarComponent::Medium::Medium(OscarComponent& component, medium::RouteSink* sink)
    : hostSink(component.m_hostWindow),
      core(settings, sink ? sink : &hostSink, component.m_number),
      thread(core),
      gui{core, component.m_module, component.m_hostWindow},
      connectionPage(gui),
      wizardPage(gui),
      preferences(gui),
      buddyWizard(gui) {}

void OscarComponent::setNumber(int32_t number) {
    m_number = number;
    if (m_medium) m_medium->core.outbox().setComponentNumber(number);
}

void OscarComponent::start(medium::RouteSink* sink) {
    if (m_medium) return;
    m_medium = std::make_unique<Medium>(*this, sink);
    m_medium->settings.setDefaultSettings();
    m_medium->settings.loadSettings(m_configDirectory);
    // Before the thread runs, so that the consoles it opens and the buddy
    // list's first entries get their menus.
    m_menus.load(m_module, m_medium->core.menus());
    setDialogGui(&m_medium->gui);
    m_medium->thread.start();
}

void OscarComponent::hideAll() {
    if (!m_medium) return;
    OscarCore::Guard guard(m_medium->core);  // the thread may be writing list stamps
    m_medium->settings.saveSettings(m_configDirectory);
}

void OscarComponent::released() {
    if (!m_medium) return;
    // Saved once the thread is gone, so nothing changes the settings meanwhile.
    m_medium->thread.stop();
    m_medium->settings.saveSettings(m_configDirectory);
    unload();
}

void OscarComponent::unload() {
    if (!m_medium) return;
    m_medium->thread.stop();
    // The dialogs go while the medium they show still exists.
    destroyDialogs();
    setDialogGui(nullptr);
    {
        OscarCore::Guard guard(m_medium->core);
        m_menus.destroy(m_medium->core.menus(), m_medium->core.interests().menu);
    }
    m_medium.reset();
    m_configDirectory.clear();
}

void OscarComponent::destroyDialogs() {
    m_medium->connectionPage.destroy();
    m_medium->wizardPage.destroy();
    m_medium->preferences.cancel();
    m_medium->buddyWizard.destroy();
    OscarDialogs open;
    {
        OscarCore::Guard guard(m_medium->core);
        open = m_medium->core.dialogs();
        m_medium->core.dialogs() = OscarDialogs{};
    }
    std::vector<HWND> windows = {open.buddyInfo,        open.directoryInfo,      open.aimResults,
                                 open.icqResults,       open.aimProgress,        open.icqProgress,
                                 open.icqDetailsDialog, open.changePassword,     open.passwordProgress,
                                 open.formatName,       open.formatProgress,     open.profileDirectory,
                                 open.sendInstantMessage, open.alertEditor,      open.chooseSession};
    windows.insert(windows.end(), open.aimSearch.begin(), open.aimSearch.end());
    windows.insert(windows.end(), open.icqSearch.begin(), open.icqSearch.end());
    windows.insert(windows.end(), open.authorizationRequests.begin(), open.authorizationRequests.end());
    for (HWND window : windows)
        if (window && IsWindow(window)) DestroyWindow(window);
}

int32_t OscarComponent::addCompPtr(int32_t event, void* record) {
    if (!m_medium) return 0;
    OscarCore& core = m_medium->core;
    if (event == CONNECT_AWAY) {
        onAwayCommand(core, reinterpret_cast<intptr_t>(record));
        return 0;
    }
    if (!record) return 0;
    switch (event) {
    case CONNECT_ENTRY_ANNOUNCED: onEntryAnnounced(core, *static_cast<BuddyEntryRecord*>(record)); break;
    case CONNECT_ENTRY_REMOVED: onEntryRemoved(core, *static_cast<BuddyEntryRecord*>(record)); break;
    case CONNECT_CONSOLE_CLOSED: onConsoleClosed(core, *static_cast<MessageRecord*>(record)); break;
    case CONNECT_TYPED_MESSAGE: onTypedMessage(core, *static_cast<MessageRecord*>(record)); break;
    case CONNECT_OPEN_CONVERSATION: onOpenConversation(core, *static_cast<OpenConversationRecord*>(record)); break;
    case CONNECT_CONVERSATION_CLOSED: onConversationClosed(core, *static_cast<MessageRecord*>(record)); break;
    case CONNECT_SELF_EVENT: onSelfEvent(m_medium->gui, *static_cast<SelfEventRecord*>(record)); break;
    case CONNECT_MEDIUM_COMMAND: runMediumCommand(m_medium->gui, *static_cast<MediumCommandRecord*>(record)); break;
    case CONNECT_LIST_BUTTON: onListButton(m_medium->gui, *static_cast<ListButtonRecord*>(record)); break;
    default: break;
    }
    return 0;
}

int32_t OscarComponent::showConnectionDialog(int32_t show, HWND parent) {
    return m_medium ? m_medium->connectionPage.show(show == 1, parent) : 0;
}

int32_t OscarComponent::connectResult(int32_t ok) { return m_medium ? m_medium->connectionPage.result(ok) : 2; }

int32_t OscarComponent::showConnectionWizard(int32_t show, HWND parent) {
    return m_medium ? m_medium->wizardPage.show(show == 1, parent) : 0;
}

int32_t OscarComponent::connectionWizardOk() { return m_medium ? m_medium->wizardPage.ok() : 0; }

int32_t OscarComponent::connectionWizardCancel() {
    if (m_medium) m_medium->wizardPage.destroy();
    return 0;
}

void OscarComponent::showPrefs(HWND parent, const char* page) {
    if (m_medium) m_medium->preferences.show(parent, page);
}

void OscarComponent::prefOk() {
    if (m_medium) m_medium->preferences.ok();
}

int32_t OscarComponent::prefApply() {
    if (m_medium) m_medium->preferences.apply();
    return 0;
}

void OscarComponent::prefCancel() {
    if (m_medium) m_medium->preferences.cancel();
}

PrefEntry* OscarComponent::getPrefEntries() { return m_medium ? m_medium->preferences.entries() : nullptr; }

int32_t OscarComponent::buddyWizardShow(int32_t mode, HWND parent, const char* group, const char* buddy,
                                        int32_t import, int32_t keepGroups, const char* path) {
    return m_medium ? m_medium->buddyWizard.show(mode, parent, group, buddy, import, keepGroups, path) : 0;
}

int32_t OscarComponent::buddyWizardOk() {
    if (m_medium) m_medium->buddyWizard.destroy();
    return 0;
}

void OscarComponent::buddyWizardCancel() {
    if (m_medium) m_medium->buddyWizard.destroy();
}

}  // namespace oscar
