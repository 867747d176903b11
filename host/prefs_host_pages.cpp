// The host pages: Setup, Skins and the text pages under About, and the
// plain pages that only explain.
#include "prefs_host_pages.h"

#include <cstdio>
#include <memory>

#include <windows.h>

#include "host_context.h"
#include "host_services.h"
#include "prefs_component_setup.h"
#include "prefs_email_page.h"
#include "resource_ids.h"
#include "route.h"
#include "skin_chooser.h"

namespace {

// Builds the host's pages in the order the preferences dialog indexes them. Pages that need only a
// dialog template use the base class directly; the others load their controls in onCreate. The
// Setup page changes the shared HostContext and the running program when applied, while the Skins
// page writes its choice to the settings file at once, so Cancel does not take it back.
bool checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

void check(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Tray, always-on-top and the connection dialog at start-up; applied to the
// running program, written to tessivar.ini at shut-down.
class SetupPage : public PrefsPage {
public:
    explicit SetupPage(PrefsEnvironment& environment) : PrefsPage(IDD_PAGE_SETUP, "Setup"), m_env(environment) {}

private:
    void onCreate() override {
        const HostContext& context = m_env.context;
        check(m_window, IDC_SETUP_TRAY, context.systemTray != 0);
        check(m_window, IDC_SETUP_ON_TOP, context.alwaysOnTop);
        check(m_window, IDC_SETUP_SHOW_CONNECTION, context.showConnectionDialogOnStartup);
    }

    void onApply() override {
        HostContext& context = m_env.context;
        bool tray = checked(m_window, IDC_SETUP_TRAY);
        // The host is called only when the box differs from the current state. Any nonzero value
        // counts as on, so a systemTray of 2 with the box ticked stays 2 rather than becoming 1.
        if (tray != (context.systemTray != 0)) {
            context.systemTray = tray ? 1 : 0;
            m_env.host.setSystemTray(tray);
        }
        // Sent at each apply, changed or not; the call returns once the main window has handled
        // it.
        SendMessage(context.mainWindow, WM_SET_ALWAYS_ON_TOP, 0, checked(m_window, IDC_SETUP_ON_TOP) ? 1 : 0);
        context.showConnectionDialogOnStartup = checked(m_window, IDC_SETUP_SHOW_CONNECTION);
    }

    PrefsEnvironment& m_env;
};

// The skin chooser; a new skin takes effect at the next start.
class SkinsPage : public PrefsPage {
public:
    explicit SkinsPage(PrefsEnvironment& environment) : PrefsPage(IDD_PAGE_SKINS, "Skins"), m_env(environment) {}

private:
    // The control's id is not looked at, so a click on any button of this page opens the chooser.
    void onCommand(int, int code) override {
        if (code != BN_CLICKED) return;
        const HostPaths& paths = m_env.context.paths;
        std::string chosen;
        if (chooseSkin(m_window, m_instance, paths.skinsRoot, chosen)) {
            m_env.services.messageBox(m_window, "Any skin change will not occur until you reload Tessivar.",
                                      "Skin change noted.", HostServices::BoxButtons::Ok);
            m_env.services.writeProfileString(paths.settingsFile, "General", "skin", chosen);
        } else {
            m_env.services.messageBox(m_window, "No skins found, exiting.", "You may need to reinstall",
                                      HostServices::BoxButtons::Ok);
        }
    }

    PrefsEnvironment& m_env;
};

// One text file of the program directory, read-only.
class TextFilePage : public PrefsPage {
public:
    TextFilePage(PrefsEnvironment& environment, std::string name, std::string file)
        : PrefsPage(IDD_PAGE_TEXT, std::move(name)), m_env(environment), m_file(std::move(file)) {}

private:
    // A longer file is shown cut off after its first 1048576 bytes, counted before carriage
    // returns are added.
    static constexpr size_t kMaxTextBytes = 1024 * 1024;

    void onCreate() override {
        // The two parts are joined without a separator, so programDir has to end with one. The
        // file is read each time the window is made.
        std::optional<std::string> text = readProgramText(m_env.context.paths.programDir + m_file, kMaxTextBytes);
        // The text is passed as a C string, so a zero byte in the file would end what is shown.
        SetDlgItemText(m_window, IDC_TEXT_VIEW, text ? text->c_str() : "Error finding file");
        SetDlgItemText(m_window, IDC_TEXT_GROUP, text ? m_file.c_str() : "Error finding file");
    }

    PrefsEnvironment& m_env;
    std::string m_file;
};

}  // namespace

std::optional<std::string> readProgramText(const std::string& path, size_t maxBytes) {
    // Binary mode leaves the line ends as they are in the file, which the loop below depends on.
    // The pointer closes the file on every return and does nothing for a null one.
    std::unique_ptr<FILE, int (*)(FILE*)> file(tvFopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    // The buffer starts at the full maxBytes and shrinks to what was read, so an empty file gives
    // an empty text, not nullopt.
    std::string raw(maxBytes, '\0');
    raw.resize(std::fread(raw.data(), 1, raw.size(), file.get()));
    // The edit box breaks lines at CRLF only.
    std::string text;
    // Leaves room for one added character in every 16; a file with shorter lines merely makes the
    // string grow.
    text.reserve(raw.size() + raw.size() / 16);
    for (size_t i = 0; i < raw.size(); ++i) {
        // "a\nb\r\nc" becomes "a\r\nb\r\nc": the first line end gains a carriage return, the
        // second already has one. The test for i == 0 keeps a leading line feed from reading
        // before the start.
        if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r')) text += '\r';
        text += raw[i];
    }
    return text;
}

std::vector<std::unique_ptr<PrefsPage>> makeHostPages(PrefsEnvironment& environment) {
    std::vector<std::unique_ptr<PrefsPage>> pages;
    // "General" must come first, since the dialog takes the front page as the tree's root and the
    // rest as its children. These names also serve as the lookup keys for a selection.
    pages.push_back(std::make_unique<PrefsPage>(IDD_PAGE_GENERAL, "General"));
    pages.push_back(makeComponentSetupPage(environment));
    pages.push_back(std::make_unique<SetupPage>(environment));
    pages.push_back(std::make_unique<SkinsPage>(environment));
    pages.push_back(makeEmailPage(environment));
    // The children belong to "About" and are not in the returned list; the dialog reaches them
    // through child(), while hide, apply, ok, cancel and destroy are passed down by the parent.
    auto about = std::make_unique<PrefsPage>(IDD_PAGE_ABOUT, "About");
    about->addChild(std::make_unique<TextFilePage>(environment, "Read Me", "ReadMe.txt"));
    about->addChild(std::make_unique<TextFilePage>(environment, "License", "license.txt"));
    about->addChild(std::make_unique<TextFilePage>(environment, "Version History", "versions.txt"));
    about->addChild(std::make_unique<TextFilePage>(environment, "Credits", "credits.txt"));
    pages.push_back(std::move(about));
    return pages;
}

std::vector<std::unique_ptr<PrefsPage>> makeSpecialPages() {
    std::vector<std::unique_ptr<PrefsPage>> pages;
    // The dialog picks these by position: 0 for a component that showed nothing, 1 for the
    // "Components" root.
    pages.push_back(std::make_unique<PrefsPage>(IDD_PAGE_NO_PREFS, "No Prefs"));
    pages.push_back(std::make_unique<PrefsPage>(IDD_PAGE_COMPONENTS, "Components"));
    return pages;
}
