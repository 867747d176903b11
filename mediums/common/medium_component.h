// A chat medium's component: what its exports keep between calls and its
// life from start to unload. Every export runs on the host's GUI thread;
// the network thread reaches the component only through routed events.
//
// Life: the host loads the library, hands it its settings directory,
// window and number, and starts it: the medium's parts are made, the
// settings read, the parts begun and the network thread started, which
// signs on the accounts chosen for automatic connection. hideAll saves the
// settings. When the library is released after start, the network thread
// is stopped first, then the settings are saved once more and everything
// is freed (unload).
//
// `Parts` is what a medium makes at start and frees at unload. Built from
// the component's ComponentPlace, it holds
//   settings        loadSettings(directory), saveSettings(directory)
//   core            the medium's lock, with outbox().setComponentNumber
//   thread          start(), stop()
//   connectionPage  show(bool, parent), result(chosen), destroy()
//   wizardPage      show(bool, parent), ok(), destroy()
//   preferences     show(parent, page), ok(), apply(), cancel(), entries()
// and says what else its life holds:
//   begin()                once the settings are read, before the thread
//                          runs (the menus the thread's first consoles and
//                          list entries take are loaded here)
//   end()                  once the thread has stopped, before the parts
//                          are freed (the dialogs go while what they show
//                          still exists)
//   onEvent(event, record) a routed event
#pragma once

#include <stdint.h>

#include <memory>
#include <string>

#include "component_exports.h"
#include "medium_lock.h"
#include "windef.h"

namespace medium {

// What the host told the component about itself.
struct ComponentPlace {
    HINSTANCE module = nullptr;  // holds the component's resources
    HWND hostWindow = nullptr;
    int32_t number = 0;
};

template <class Parts>
class MediumComponent {
public:
    explicit MediumComponent(HINSTANCE module) { m_place.module = module; }
    ~MediumComponent() { unload(); }
    MediumComponent(const MediumComponent&) = delete;
    MediumComponent& operator=(const MediumComponent&) = delete;

    void setConfig(const char* directory) { m_configDirectory = directory ? directory : ""; }
    void create(HWND hostWindow) { m_place.hostWindow = hostWindow; }
    void setNumber(int32_t number) {
        m_place.number = number;
        if (m_parts) m_parts->core.outbox().setComponentNumber(number);
    }

    void start() {
        if (m_parts) return;
        m_parts = std::make_unique<Parts>(m_place);
        m_parts->settings.loadSettings(m_configDirectory);
        m_parts->begin();
        m_parts->thread.start();
    }

    void hideAll() {
        if (!m_parts) return;
        MediumLock::Guard guard(m_parts->core);  // the thread may be changing the settings
        m_parts->settings.saveSettings(m_configDirectory);
    }

    // The library is being released.
    void released() {
        if (!m_parts) return;
        // Saved once the thread is gone, so nothing changes the settings meanwhile.
        m_parts->thread.stop();
        m_parts->settings.saveSettings(m_configDirectory);
        unload();
    }

    void unload() {
        if (!m_parts) return;
        m_parts->thread.stop();
        m_parts->end();
        m_parts.reset();
        m_configDirectory.clear();
    }

    int32_t addCompPtr(int32_t event, void* record) {
        if (m_parts) m_parts->onEvent(event, record);
        return 0;
    }

    // The pages of the Connection Manager and the connection wizard.
    int32_t showConnectionDialog(int32_t show, HWND parent) {
        return m_parts ? m_parts->connectionPage.show(show == 1, parent) : 0;
    }
    int32_t connectResult(int32_t chosen) { return m_parts ? m_parts->connectionPage.result(chosen) : 2; }
    int32_t showConnectionWizard(int32_t show, HWND parent) {
        return m_parts ? m_parts->wizardPage.show(show == 1, parent) : 0;
    }
    int32_t connectionWizardOk() { return m_parts ? m_parts->wizardPage.ok() : 0; }
    int32_t connectionWizardCancel() {
        if (m_parts) m_parts->wizardPage.destroy();
        return 0;
    }

    // The preference pages.
    void showPrefs(HWND parent, const char* page) {
        if (m_parts) m_parts->preferences.show(parent, page);
    }
    void prefOk() {
        if (m_parts) m_parts->preferences.ok();
    }
    void prefApply() {
        if (m_parts) m_parts->preferences.apply();
    }
    void prefCancel() {
        if (m_parts) m_parts->preferences.cancel();
    }
    PrefEntry* getPrefEntries() { return m_parts ? m_parts->preferences.entries() : nullptr; }

    // From start to unload; null otherwise.
    Parts* parts() { return m_parts.get(); }

private:
    ComponentPlace m_place;
    std::string m_configDirectory;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace medium
