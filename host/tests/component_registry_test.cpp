// Component.ini, the directory scan, loading and the export defaults.
#include <gtest/gtest.h>

#include "host_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Entry 01 is "-", so three entries give two records and c.dll moves from index 2 to index 1. Its
// library does not exist, yet the record is kept, without a type, and saved.
TEST(ComponentRegistry, DashEntriesAreSkippedAndTheFileIsRenumberedOnSave) {
    HostFixture host;
    auto& ini = host.services.ini(kComponentIni);
    ini["components/number"] = "3";
    ini["components/component00 filename"] = "C:\\a.dll";
    ini["components/component01 filename"] = "-";
    ini["components/component02 filename"] = "C:\\gone\\c.dll";  // no such library
    host.registry->loadIni(kComponentIni);
    ASSERT_EQ(host.registry->count(), 2);
    EXPECT_EQ(host.registry->record(1)->path(), "C:\\gone\\c.dll");
    EXPECT_EQ(host.registry->record(1)->dllType(), nullptr);

    // Destroying the registry is what saves the file, so the checks on the ini values must follow
    // this line.
    host.registry.reset();
    EXPECT_EQ(ini["components/number"], "2");
    EXPECT_EQ(ini["components/component00 filename"], "C:\\a.dll");
    EXPECT_EQ(ini["components/component01 filename"], "C:\\gone\\c.dll");
}

// The "-" entry makes the check meaningful: an ordinary save would drop it and write number 1, so
// an unchanged file shows that forbidSave stopped the save.
TEST(ComponentRegistry, UninstallLeavesComponentIniUntouched) {
    HostFixture host;
    auto& ini = host.services.ini(kComponentIni);
    ini["components/number"] = "2";
    ini["components/component00 filename"] = "-";
    ini["components/component01 filename"] = "C:\\b.dll";
    auto before = ini;
    host.registry->loadIni(kComponentIni);
    host.registry->forbidSave();
    host.registry.reset();
    EXPECT_EQ(ini, before);
}

// Of eight files four are registered. buddy2.dll is refused because "buddylist" equals "BuddyList"
// when case is ignored, while oscar.dll and msn.dll both get in as mediums. CONNECT.DLL is left
// out although its type is connect, so the connect count ends at 2.
TEST(ComponentRegistry, ScanRegistersOneOfEachTypeButEveryMedium) {
    HostFixture host;
    host.programFile("CONNECT.DLL", {"engine", "connect", 1});
    host.programFile("buddy.dll", {"buddy", "BuddyList"});
    host.programFile("buddy2.dll", {"buddy2", "buddylist"});
    host.programFile("oscar.dll", {"oscar", "connect", 2});
    host.programFile("msn.dll", {"msn", "connect", 2});
    host.programFile("junk.dll", {"junk", ""});  // loads, but has no getDllType
    host.services.addFile(kProgramDir, "broken.dll");  // cannot be loaded
    host.programFile("tool.dll", {"tool", "toolbar"});

    EXPECT_EQ(host.registry->scanDirectory(kProgramDir), 4);
    Lines paths;
    for (int i = 0; i < host.registry->count(); ++i) paths.push_back(host.registry->record(i)->path());
    EXPECT_EQ(paths, (Lines{kProgramDir + "buddy.dll", kProgramDir + "oscar.dll",
                            kProgramDir + "msn.dll", kProgramDir + "tool.dll"}));
    EXPECT_EQ(host.registry->scanDirectory(kProgramDir), 0) << "known paths are not added twice";
    EXPECT_NE(host.registry->findByType("ToolBar"), nullptr);
    EXPECT_EQ(host.registry->countOfType("connect"), 2);
}

// The recorder is cleared after append, so the expected lines come from load alone. Their order is
// part of the contract: the type is asked first, and the three directories are handed over before
// create, so a component knows its paths when it creates its windows.
TEST(ComponentRegistry, LoadHandsOverTheDirectoriesThenCreatesAndPlaces) {
    HostFixture host;
    host.services.addModule("C:\\x.dll", {"x", "logo"});
    ComponentRecord* record = host.registry->append("C:\\x.dll", Pending::No);
    recorderClear();
    record->load("S\\", "K\\", "G\\");
    EXPECT_TRUE(record->loaded());
    EXPECT_EQ(recorderLines(), (Lines{"x.load", "x.getDllType()", "x.setConfig(S\\)", "x.setSkin(K\\)",
                                      "x.setGlobal(G\\)", "x.create()", "x.setConstraints(0,{0,0,0,0})"}));
}

// Covers two different failures: a library that cannot be loaded, and one that loads but does not
// export getDllType. Each adds one message box, in the order of the load calls. The empty type is
// looked up at the end to show that it does not match a record without a type.
TEST(ComponentRegistry, LibrariesThatAreNotComponentsAreReportedAndStayUnloaded) {
    HostFixture host;
    host.services.addModule("C:\\plain.dll", {"plain", ""});
    ComponentRecord* missing = host.registry->append("C:\\missing.dll", Pending::No);
    ComponentRecord* plain = host.registry->append("C:\\plain.dll", Pending::No);
    missing->load("S\\", "K\\", "G\\");
    plain->load("S\\", "K\\", "G\\");
    EXPECT_FALSE(missing->loaded());
    EXPECT_FALSE(plain->loaded());
    EXPECT_EQ(host.services.boxes,
              (Lines{"Could not locate C:\\missing.dll or you may be low on memory.|Could not locate "
                     "C:\\missing.dll or you may be low on memory.",
                     "Error|not a valid component for tessivar"}));
    EXPECT_EQ(plain->dllType(), nullptr) << "no type: no lookup ever finds it";
    EXPECT_EQ(missing->addCompPtr(1, nullptr), -999) << "a module that never loaded finds no export";
    EXPECT_EQ(host.registry->findByType(""), nullptr);
}

// The module exports getDllType alone, which is enough to count as loaded. Every other call must
// then give its fallback instead of failing. The -1 from getVersion matters to the start-up, where
// it matches neither version 1 nor 2, so such a component is not started.
TEST(ComponentRegistry, MissingExportsGiveTheirDefaults) {
    HostFixture host;
    host.services.addModule("C:\\bare.dll", {"bare", "connect", 2, {}, {"getDllType"}});
    ComponentRecord* bare = host.registry->append("C:\\bare.dll", Pending::No);
    bare->load("S\\", "K\\", "G\\");
    ASSERT_TRUE(bare->loaded());
    EXPECT_EQ(bare->addCompPtr(3, nullptr), -999);
    EXPECT_EQ(bare->getVersion(), -1);
    EXPECT_EQ(bare->showConnectionWizard(true, nullptr), -1);
    EXPECT_EQ(bare->connectionWizardOk(), -1);
    EXPECT_EQ(bare->connectionWizardCancel(), -1);
    EXPECT_EQ(bare->mediumName(), "Unknown Medium");
    EXPECT_EQ(bare->mediumDescription(), "Unknown Description");
    EXPECT_FALSE(bare->connectResult(true).has_value());
    EXPECT_FALSE(bare->showPrefs(true, nullptr, "x"));
    EXPECT_EQ(bare->getNumPrefEntries(), 0);
    EXPECT_EQ(bare->getPrefEntries(), nullptr);
    EXPECT_EQ(bare->initControl(0, nullptr), 0);
    EXPECT_EQ(bare->label(), "C:\\bare.dll");
    bare->setNumber(4);
    EXPECT_EQ(bare->number, 4) << "the record keeps the number without setNumber";
}

// The engine is record 0 and favorites is record 10, yet the engine is released first of the two,
// because the connect components go before all others. Within each group the order runs from the
// last record to the first, hence msn, oscar, engine.
TEST(ComponentRegistry, ExitSavesTheFileThenReleasesTheMediumsThenTheRestLastToFirst) {
    HostFixture host;
    host.standardComponents();
    host.start();
    recorderClear();
    host.registry.reset();
    Lines released;
    for (const std::string& line : recorderLines()) {
        ASSERT_TRUE(line.ends_with(".release")) << line << ": only releases at exit, never unload";
        // Keeps the part before the first dot, so "msn.release" becomes "msn".
        released.push_back(line.substr(0, line.find('.')));
    }
    EXPECT_EQ(released, (Lines{"msn", "oscar", "engine", "favorites", "logo", "toolbar", "menu", "peerdeck",
                               "buddy", "talk", "list"}));
    auto& ini = host.services.ini(kComponentIni);
    EXPECT_EQ(ini["components/number"], "11");
    EXPECT_EQ(ini["components/component00 filename"], kProgramDir + "connect.dll");
    EXPECT_EQ(ini["components/component10 filename"], kProgramDir + "favorites.dll");
}

// The two lookups differ on purpose here: findByType passes over a pending record, while
// countOfType includes it. Saving treats it like any other record, so it is written as entry 00.
TEST(ComponentRegistry, PendingRecordsAreSavedButNeverFoundOrCalled) {
    HostFixture host;
    host.services.addModule("C:\\t.dll", {"t", "talk"});
    host.registry->loadIni(kComponentIni);
    host.registry->append("C:\\t.dll", Pending::Yes);
    EXPECT_EQ(host.registry->findByType("talk"), nullptr);
    EXPECT_EQ(host.registry->countOfType("talk"), 1);
    host.registry.reset();
    EXPECT_EQ(host.services.ini(kComponentIni)["components/component00 filename"], "C:\\t.dll");
}

}  // namespace
