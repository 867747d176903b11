// tessivar.ini defaults, the placement clamps and the shut-down write.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "host_settings.h"

namespace {

// The services are fake, so this path merely names an entry in their ini store and no file is
// touched.
const std::string kFile = "C:\\Tessivar\\users\\default\\tessivar.ini";
constexpr SIZE kScreen = {1024, 768};
constexpr SIZE kWindow = {640, 480};
constexpr SIZE kMinimum = {300, 200};

struct Settings {
    FakeServices services;
    // Declared after the services it is built on, so it is also destroyed before them.
    HostSettings settings{services, kFile};
    // Writes straight into the fake store, past the class under test. Keys are in lower case, and
    // it reaches the "window status" section alone.
    void set(const std::string& key, const std::string& value) {
        services.ini(kFile)["window status/" + key] = value;
    }
};

TEST(HostSettings, DefaultsWhenNothingIsStored) {
    Settings s;
    EXPECT_EQ(s.settings.skin(), "-1");
    EXPECT_FALSE(s.settings.firstTimeDone());
    EXPECT_EQ(s.settings.systemTray(), 0);
    EXPECT_EQ(s.settings.drawerSeparator(), 100);
    EXPECT_TRUE(s.settings.showOnStartup());
    EXPECT_FALSE(s.settings.alwaysOnTop());
    WindowPlacement placed = s.settings.placement(kScreen, kWindow, kMinimum, 12);
    // Centred: (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144.
    EXPECT_EQ(placed.left, 192);
    EXPECT_EQ(placed.top, 144);
    EXPECT_EQ(placed.width, 640);
    EXPECT_EQ(placed.height, 480);
    // The default separator of 100 plus the 12 passed to placement().
    EXPECT_EQ(placed.drawerWidth, 112);
}

TEST(HostSettings, OnlyYesCountsAsYes) {
    Settings s;
    // Case does not matter, but the word does: "YES" counts, while "true" on the next line reads
    // as no.
    s.services.ini(kFile)["general/first time"] = "YES";
    s.services.ini(kFile)["window status/always on top"] = "true";
    EXPECT_TRUE(s.settings.firstTimeDone());
    EXPECT_FALSE(s.settings.alwaysOnTop());
}

TEST(HostSettings, PlacementClamps) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> stored;
        WindowPlacement expected;
    };
    // A negative position is pulled to 0, but one at or past the screen's edge, such as 1024,
    // discards the stored position and size together. A size below the minimum is raised to 300 by
    // 200, yet the position stays 192, 144, which is worked out from the default size and not from
    // the raised one.
    const Case cases[] = {
        {"negative position", {{"locationx", "-40"}, {"locationy", "-3"}}, {0, 0, 640, 480, 112}},
        {"below the minimum", {{"width", "100"}, {"height", "50"}}, {192, 144, 300, 200, 112}},
        {"off screen to the right", {{"locationx", "1024"}, {"width", "900"}}, {192, 144, 640, 480, 112}},
        {"off screen below", {{"locationy", "5000"}, {"height", "700"}}, {192, 144, 640, 480, 112}},
        {"stored", {{"locationx", "10"}, {"locationy", "20"}, {"width", "500"}, {"height", "400"}, {"drawer width", "150"}},
         {10, 20, 500, 400, 150}},
    };
    for (const Case& c : cases) {
        // New for each case, so values stored by one do not reach the next.
        Settings s;
        for (const auto& [key, value] : c.stored) s.set(key, value);
        WindowPlacement placed = s.settings.placement(kScreen, kWindow, kMinimum, 12);
        EXPECT_EQ(placed.left, c.expected.left) << c.name;
        EXPECT_EQ(placed.top, c.expected.top) << c.name;
        EXPECT_EQ(placed.width, c.expected.width) << c.name;
        EXPECT_EQ(placed.height, c.expected.height) << c.name;
        EXPECT_EQ(placed.drawerWidth, c.expected.drawerWidth) << c.name;
    }
}

TEST(HostSettings, ShutdownStoresTheWidthWithoutTheDrawer) {
    Settings s;
    ShutdownSettings state;
    state.alwaysOnTop = true;
    state.showOnStartup = false;
    state.systemTray = true;
    // The rectangle includes the drawer: it runs from 10 to 660, and 660 - 10 - 150 gives the 500
    // expected below. The height is 420 - 20 = 400.
    state.window = {10, 20, 10 + 500 + 150, 20 + 400};
    state.drawerWidth = 150;
    state.drawerSeparator = 90;
    s.settings.writeShutdown(state);
    auto& ini = s.services.ini(kFile);
    EXPECT_EQ(ini["window status/always on top"], "yes");
    EXPECT_EQ(ini["connection/showonstartup"], "no");
    // This setting is stored as a number, unlike the yes and no of the two above.
    EXPECT_EQ(ini["setup/system tray"], "1");
    EXPECT_EQ(ini["window status/width"], "500");
    EXPECT_EQ(ini["window status/height"], "400");
    EXPECT_EQ(ini["window status/drawer separator"], "90");
    // After a restart the window is the stored width plus the stored drawer.
    WindowPlacement placed = s.settings.placement(kScreen, kWindow, kMinimum, 12);
    // 500 + 150 gives back the 650 the window had. Had the drawer been stored as part of the
    // width, the window would grow by 150 with each restart.
    EXPECT_EQ(placed.width + placed.drawerWidth, 650);
}

}  // namespace
