// A host core over fake services: a program directory of recording modules,
// a scripted main window and a helper that runs the staged start-up.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "component_registry.h"
#include "fake_services.h"
#include "recorder.h"
#include "route_hub.h"
#include "startup_stages.h"

// Main window, skin and splash as the stages and the hub see them; every
// call is logged as "host.<call>".
class FakeHostWindow : public StartupView, public HostActions {
public:
    // Public switches that a test sets before start() to hide a control: the first two answer
    // drawerControlVisible, menuVisible answers mainControl.
    bool channelsVisible = true;
    bool favoritesVisible = true;
    bool menuVisible = true;

    SIZE bodySize() override { return {640, 480}; }
    // The menu has a place of its own, 200 by 20, and follows menuVisible; any other name gets a
    // visible 400 by 30 rectangle.
    Placement mainControl(const char* name) override {
        // The std::string makes this a comparison of text; comparing the two pointers would depend
        // on where the literals are stored.
        if (std::string(name) == "menu") return {menuVisible, {10, 5, 210, 25}};
        return {true, {200, 440, 600, 470}};
    }
    bool drawerControlVisible(const char* name) override {
        std::string control = name;
        // Names other than these two count as visible, so a test has to switch off just what it is
        // about.
        return control == "channels" ? channelsVisible : control == "favorites" ? favoritesVisible : true;
    }
    void stageDone(int stage) override { log("stage(" + std::to_string(stage) + ")"); }
    void hideSplash() override { log("hideSplash()"); }
    void addFontResource() override { log("addFontResource()"); }
    // A non-null value to recognise, not a real font, so nothing may draw with it or delete it.
    // This call leaves no log line, and neither do the size, placement and visibility queries
    // above; expected logs must not list them.
    HFONT createDrawerFont() override { return reinterpret_cast<HFONT>(0x77); }
    void createScrollControls() override { log("createScrollControls()"); }
    void setDrawerScrollPosition(int position) override { log("scrollPosition(" + std::to_string(position) + ")"); }
    void setDrawerScrollRange(int range) override { log("scrollRange(" + std::to_string(range) + ")"); }
    void attachFavorites(ComponentRecord& favorites, int32_t listId) override {
        log("attachFavorites(" + favorites.label() + "," + std::to_string(listId) + ")");
    }
    void favoritesListEvent(int32_t event, INT_PTR value) override {
        log("favoritesEvent(" + std::to_string(event) + "," + std::to_string(value) + ")");
    }
    void addToConnectionManager(ComponentRecord& record) override { log("addMedium(" + record.label() + ")"); }

    // Logs first, then returns a fixed handle that a test can look for wherever the host passes it
    // on; no window stands behind it.
    HWND openPreferencesHidden() override { log("openPreferencesHidden()"); return reinterpret_cast<HWND>(0x105); }
    void openPreferences() override { log("openPreferences()"); }
    void showHostPage(const std::string& page) override { log("showHostPage(" + page + ")"); }
    void showHelp(const std::string& target) override { log("showHelp(" + target + ")"); }
    void runConnectionManager() override { log("runConnectionManager()"); }
    void destroyMainWindow() override { log("destroyMainWindow()"); }
    void setTopmost(bool onTop) override { log(std::string("setTopmost(") + (onTop ? "1" : "0") + ")"); }
    void toggleMainWindowShown() override { log("toggleMainWindowShown()"); }

private:
    // Writes to the same recorder that calls() reads the components' lines from, so a test can
    // check the order of host and component calls against each other.
    static void log(const std::string& call) { recorderLog(("host." + call).c_str()); }
};

// The later constants are built from the earlier ones, so this order must stay. The trailing
// backslashes let a file name be appended as it is.
inline const std::string kProgramDir = "C:\\Tessivar\\";
inline const std::string kGlobalDir = kProgramDir + "users\\global\\";
inline const std::string kComponentIni = kGlobalDir + "Component.ini";

struct HostFixture {
    // Declared before the registry, whose initialiser takes it, and destroyed after it. The stages
    // come last for the same reason: they refer to the registry, context, services and window and
    // must go first.
    FakeServices services;
    HostContext context;
    FakeHostWindow window;
    std::unique_ptr<ComponentRegistry> registry = std::make_unique<ComponentRegistry>(services);
    // Null until start() is called.
    std::unique_ptr<StartupStages> stages;

    HostFixture() {
        // The recorder is shared by the whole process, so lines from an earlier test would
        // otherwise show up in this one.
        recorderClear();
        context.mainWindow = reinterpret_cast<HWND>(16);
        context.paths.programDir = kProgramDir;
        context.paths.globalDir = kGlobalDir;
        context.paths.settingsDir = kProgramDir + "users\\default\\";
        context.paths.skinDir = kProgramDir + "skins\\Default\\";
        context.paths.helpFile = kProgramDir + "tessivar.chm";
        registry->setWindow(context.mainWindow, nullptr);
    }

    // A component file in the program directory, found by the scan.
    void programFile(const std::string& file, FakeModule module) {
        // Both halves are needed: the module makes the path loadable, the directory entry lets the
        // scan come across it.
        services.addModule(kProgramDir + file, std::move(module));
        services.addFile(kProgramDir, file);
    }

    // The components a full start-up needs; the IRC engine is listed in
    // Component.ini because the scan skips its file name.
    void standardComponents() {
        services.addModule(kProgramDir + "connect.dll", {"engine", "connect", 1});
        services.addFile(kProgramDir, "connect.dll");
        // The fake ini is keyed "section/key" in lower case. The number must match the count of
        // entries below it, here one, numbered from 00.
        services.ini(kComponentIni)["components/number"] = "1";
        services.ini(kComponentIni)["components/component00 filename"] = kProgramDir + "connect.dll";
        programFile("list.dll", {"list", "list"});
        programFile("oscar.dll", {"oscar", "connect", 2});
        programFile("talk.dll", {"talk", "talk"});
        programFile("buddy.dll", {"buddy", "BuddyList"});
        programFile("peerdeck.dll", {"peerdeck", "Peerdeck"});
        programFile("menu.dll", {"menu", "menu"});
        programFile("toolbar.dll", {"toolbar", "ToolBar"});
        programFile("msn.dll", {"msn", "connect", 2});
        programFile("logo.dll", {"logo", "logo"});
        programFile("favorites.dll", {"favorites", "favorites"});
    }

    // Returns what startComponents() returns. Modules, ini entries and visibility switches have to
    // be set up before this call. The stages stay alive afterwards, so a test can go on using
    // them.
    int start() {
        stages = std::make_unique<StartupStages>(*registry, context, services, window);
        return stages->startComponents();
    }
};

// The log without the probes: module loads, releases and type queries.
inline std::vector<std::string> calls() {
    std::vector<std::string> kept;
    for (const std::string& line : recorderLines()) {
        // Matches on the end of the line, so "talk.load" is dropped for any component, while
        // "host.stage(1)" stays.
        bool probe = line.ends_with(".load") || line.ends_with(".release") ||
                     line.ends_with(".getDllType()");
        if (!probe) kept.push_back(line);
    }
    return kept;
}

// The log lines of one component (prefix "name.").
inline std::vector<std::string> callsOf(const std::string& name) {
    // Builds on calls(), so the probes are already gone. The dot in the prefix keeps a name from
    // matching a longer one that begins the same way; "host" selects the window's own lines.
    std::vector<std::string> kept;
    for (const std::string& line : calls())
        if (line.starts_with(name + ".")) kept.push_back(line);
    return kept;
}
