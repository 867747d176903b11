// One host page of the preferences: a child dialog made from its template
// the first time it is shown, with its child pages. OK and Cancel destroy
// the page's window, so the next opening creates it afresh and re-reads its
// state. Pages with behaviour override the hooks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "windef.h"

class ComponentRegistry;
class HostServices;
struct HostContext;

// What the Setup page changes in the main window.
class PrefsHost {
public:
    virtual ~PrefsHost() = default;
    // The tray icon on or off, with the main window hidden or shown to match.
    virtual void setSystemTray(bool inUse) = 0;
};

// What every page may reach.
struct PrefsEnvironment {
    ComponentRegistry& registry;
    HostContext& context;
    HostServices& services;
    PrefsHost& host;
};

class PrefsPage {
public:
    PrefsPage(int templateId, std::string name);
    virtual ~PrefsPage();
    PrefsPage(const PrefsPage&) = delete;
    PrefsPage& operator=(const PrefsPage&) = delete;

    const std::string& name() const { return m_name; }
    bool created() const { return m_window != nullptr; }
    HWND window() const { return m_window; }

    PrefsPage& addChild(std::unique_ptr<PrefsPage> child);
    const std::vector<std::unique_ptr<PrefsPage>>& children() const { return m_children; }
    // The child of that name, compared without letter case; null when none.
    PrefsPage* child(const std::string& name) const;

    // Creates the page under the preferences dialog on first use, then shows it.
    void show(HWND preferences, HINSTANCE instance);
    // Hides the page and its children.
    void hide();
    void apply();
    void ok();
    void cancel();
    void destroy();

protected:
    virtual void onCreate() {}
    virtual void onCommand(int /*id*/, int /*code*/) {}
    virtual void onApply() {}
    // Any other message; answers like a dialog procedure.
    virtual INT_PTR onMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return FALSE; }
    virtual void onDestroy() {}

    HWND m_window = nullptr;
    HINSTANCE m_instance = nullptr;

private:
    static INT_PTR CALLBACK proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    int m_templateId;
    std::string m_name;
    std::vector<std::unique_ptr<PrefsPage>> m_children;
};
