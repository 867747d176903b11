// The component's life and its event entry.
#include "msn_component.h"

#include "events.h"
#include "menu_commands.h"
#include "route_connect.h"
#include "self_events.h"
#include "winuser.h"

namespace msn {

MsnComponent::Medium::Medium(MsnComponent& component)
    : hostSink(component.m_hostWindow),
      core(settings, &hostSink, component.m_number),
      thread(core, runNetworkThread),
      gui{core, component.m_module, component.m_hostWindow, {}},
      connectionPage(gui),
      wizardPage(gui),
      buddyWizardPage(gui),
      preferences(gui) {}

void MsnComponent::setNumber(int32_t number) {
    m_number = number;
    if (m_medium) m_medium->core.outbox().setComponentNumber(number);
}

void MsnComponent::start() {
    if (m_medium) return;
    m_medium = std::make_unique<Medium>(*this);
    m_medium->settings.loadSettings(m_configDirectory);
    // Before the thread runs, so that the console it opens gets its menu.
    m_menus.load(m_module, m_medium->core.menus());
    m_medium->thread.start();
}

void MsnComponent::hideAll() {
    if (!m_medium) return;
    MsnCore::Guard guard(m_medium->core);  // the thread may be adding reverse users
    m_medium->settings.saveSettings(m_configDirectory);
}

void MsnComponent::released() {
    if (!m_medium) return;
    // Saved once the thread is gone, so nothing changes a profile meanwhile.
    m_medium->thread.stop();
    m_medium->settings.saveSettings(m_configDirectory);
    unload();
}

void MsnComponent::unload() {
    if (!m_medium) return;
    m_medium->thread.stop();
    // The dialogs go while the medium they show still exists.
    destroyDialogs();
    {
        MsnCore::Guard guard(m_medium->core);
        m_menus.destroy(m_medium->core.menus());
    }
    m_medium.reset();
    m_configDirectory.clear();
}

void MsnComponent::destroyDialogs() {
    m_medium->connectionPage.destroy();
    m_medium->wizardPage.destroy();
    m_medium->buddyWizardPage.destroy();
    m_medium->preferences.cancel();
    m_medium->gui.dialogs.destroyAll();
}

int32_t MsnComponent::addCompPtr(int32_t event, void* record) {
    if (!m_medium) return 0;
    MsnCore& core = m_medium->core;
    GuiContext& gui = m_medium->gui;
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
    case CONNECT_TYPING: onTyping(core, *static_cast<MessageRecord*>(record)); break;
    case CONNECT_OPEN_CONVERSATION: onOpenConversation(core, *static_cast<OpenConversationRecord*>(record)); break;
    case CONNECT_CONVERSATION_CLOSED: onConversationClosed(core, *static_cast<MessageRecord*>(record)); break;
    case CONNECT_SELF_EVENT: onSelfEvent(gui, *static_cast<SelfEventRecord*>(record)); break;
    case CONNECT_MEDIUM_COMMAND: runMediumCommand(gui, *static_cast<MediumCommandRecord*>(record)); break;
    case CONNECT_LIST_BUTTON: onListButton(gui, *static_cast<ListButtonRecord*>(record)); break;
    default: break;
    }
    return 0;
}

int32_t MsnComponent::showConnectionDialog(int32_t show, HWND parent) {
    return m_medium ? m_medium->connectionPage.show(show == 1, parent) : 0;
}

int32_t MsnComponent::connectResult(int32_t chosen) {
    return m_medium ? m_medium->connectionPage.result(chosen) : 2;
}

int32_t MsnComponent::showConnectionWizard(int32_t show, HWND parent) {
    return m_medium ? m_medium->wizardPage.show(show == 1, parent) : 0;
}

int32_t MsnComponent::connectionWizardOk() { return m_medium ? m_medium->wizardPage.ok() : 0; }

int32_t MsnComponent::connectionWizardCancel() {
    if (m_medium) m_medium->wizardPage.destroy();
    return 0;
}

int32_t MsnComponent::buddyWizardShow(int32_t mode, HWND parent, const char* group, const char* buddy) {
    return m_medium ? m_medium->buddyWizardPage.show(mode, parent, group, buddy) : 0;
}

void MsnComponent::buddyWizardEnd() {
    if (m_medium) m_medium->buddyWizardPage.destroy();
}

void MsnComponent::showPrefs(HWND parent, const char* page) {
    if (m_medium) m_medium->preferences.show(parent, page);
}

void MsnComponent::prefOk() {
    if (m_medium) m_medium->preferences.ok();
}

int32_t MsnComponent::prefApply() {
    if (m_medium) m_medium->preferences.apply();
    return 0;
}

void MsnComponent::prefCancel() {
    if (m_medium) m_medium->preferences.cancel();
}

PrefEntry* MsnComponent::getPrefEntries() { return m_medium ? m_medium->preferences.entries() : nullptr; }

}  // namespace msn
