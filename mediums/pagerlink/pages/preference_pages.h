// The medium's pages in the host's preferences dialog: the root page
// "Yahoo! Messenger" and "Connect", "Privacy", "Away" and "Misc", each made
// once as a child of the preferences dialog at (145, 0) when it is first
// shown, applied by OK and Apply, and destroyed by OK and Cancel. Connect
// and Misc edit the settings table; Privacy and Away the profile of an
// online session, and Privacy that session's ignore list on the server at
// once. Nothing is written to pagerlink.ini here (hideAll saves it).
#pragma once

#include <stdint.h>

#include <array>
#include <list>
#include <memory>
#include <string>

#include "component_exports.h"
#include "page_window.h"

namespace yahoo {

// A page that OK and Apply apply.
class PreferencePage : public PageWindow {
public:
    using PageWindow::PageWindow;
    virtual void apply() {}
};

// Connect (102): the pager server, the account to connect automatically
// and the connection options.
class ConnectPage : public PreferencePage {
public:
    explicit ConnectPage(PageContext& context);
    void apply() override;

private:
    bool onInit() override;
    void onCommand(int control, int code) override;
};

// Misc (156): detached conversations, buddy status lines, the idle time.
class MiscPage : public PreferencePage {
public:
    explicit MiscPage(PageContext& context);
    void apply() override;

private:
    bool onInit() override;
};

// Dialog 111 "Add username", owned by the Privacy page.
class AddUsernameDialog : public PageWindow {
public:
    AddUsernameDialog(PageContext& context, class PrivacyPage& page);

private:
    void onCommand(int control, int code) override;
    void ok();

    PrivacyPage& m_page;
};

// Privacy (104): the IDs an online session blocks.
class PrivacyPage : public PreferencePage {
public:
    explicit PrivacyPage(PageContext& context);
    ~PrivacyPage() override;

private:
    friend class AddUsernameDialog;
    bool onInit() override;
    void onCommand(int control, int code) override;
    void showBlockList(const std::string& name);
    void removeSelected();

    AddUsernameDialog m_addDialog;
    std::string m_shownName;  // the session whose list is shown
};

// Away (105): an online session's automatic replies while idle and away.
class AwayPage : public PreferencePage {
public:
    explicit AwayPage(PageContext& context);
    void apply() override;

private:
    bool onInit() override;
    void onCommand(int control, int code) override;
    void showProfile(const std::string& name);
    // Stores the controls into the profile of `name`, when there is one;
    // false when a check refused, after saying why. With `stopAtRefusal`
    // the first refusal stores nothing further.
    bool storeProfile(const std::string& name, bool stopAtRefusal);

    std::string m_shownName;  // the session whose profile is shown
};

class PreferencePages {
public:
    explicit PreferencePages(PageContext& context);
    ~PreferencePages();

    // showPrefs: a page by its name (case counts) is made when needed and
    // shown alone; a null name hides every page; any other name changes
    // nothing. After a null name or "Misc", whether the Misc page was
    // visible before; otherwise nonzero.
    int32_t show(HWND parent, const char* name);
    // prefOk: applies and destroys every page made, in the order Connect,
    // Privacy, Away, "Yahoo! Messenger", Misc.
    void ok();
    // prefApply: applies the Connect, Away and Misc pages made.
    void apply();
    // prefCancel: destroys every page made, applying nothing.
    void cancel();

    // getPrefEntries: "Connect", "Privacy", "Away", "Misc", a new list each
    // call; every list stays the medium's until it unloads.
    PrefEntry* entries();
    static constexpr int32_t kEntries = 4;

private:
    enum { ROOT, CONNECT, PRIVACY, AWAY, MISC, PAGES };
    std::array<std::unique_ptr<PreferencePage>, PAGES> m_pages;
    std::list<std::array<PrefEntry, kEntries>> m_entryLists;
};

}  // namespace yahoo
