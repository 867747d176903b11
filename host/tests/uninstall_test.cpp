// The uninstaller on a temporary program directory with its own registry and
// shell folders: exactly what uninstall.ini lists goes, with the empty
// folders, the menu folder, the shortcut, the registration and the program;
// a hostile list reaches nothing outside; the comments arrive by mail.
#include <cstdlib>
#include <fstream>

#include "mail_fixture.h"
#include "mail_texts.h"

namespace {

using namespace program_fixture;
using namespace mail_fixture;

const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessivar";

// The way a run goes through the dialogs: confirm at once, confirm by way of the comments dialog,
// cancel at the question, or cancel at the comments.
enum class Answer { Uninstall, WithComments, CancelFirst, CancelComments };

// A program directory as an installer left it, with a registry and shell
// folders of its own, and the files around it a hostile list might name.
struct Installed {
    // Must stay the first member, because shell and outside are computed from its root when they
    // are initialised.
    ProgramDir program{Lines{}};
    fs::path shell = program.root / "shell";
    // A sibling of the program directory, so that "..\" followed by its name really reaches it. It
    // does not lie below program.root, which is why the destructor removes it separately.
    fs::path outside = program.root.parent_path() / (program.root.filename().string() + "_outside");
    std::string executable;

    Installed() {
        ::setenv("TESSIVAR_REGISTRY_DIR", (program.root / "registry").c_str(), 1);
        testapi::setShellFolderRoot(shell.string());
        char path[MAX_PATH + 1] = {};
        GetModuleFileName(nullptr, path, MAX_PATH);
        // Takes the part after the last backslash. Without a backslash find_last_of gives npos,
        // npos + 1 wraps to 0, and the whole string is used.
        executable = std::string(path).substr(std::string(path).find_last_of('\\') + 1);
        // The executable and library names get small placeholder files in the temporary directory,
        // so the program's removal of itself can be observed without touching the files that are
        // running.
        for (const std::string& file : {std::string("ReadMe.txt"), std::string("keep.txt"), std::string("sub/a.dll"),
                                        std::string("sub2/b.txt"), std::string("sub2/keep.txt"),
                                        std::string("users/default/notes.txt"), executable,
                                        std::string(TESSIVAR_XML_LIBRARY), std::string(TESSIVAR_XML_PARSER_MODULE),
                                        std::string(TESSIVAR_PLATFORM_LIBRARY)})
            write(program.root / file);
        // Nested on purpose: emptydir becomes empty only after inner is gone, so the removal has
        // to work from the bottom up.
        fs::create_directories(program.root / "emptydir" / "inner");
        write(shell / "Start Menu" / "Programs" / "Tessivar" / "Tessivar.lnk");
        write(shell / "Start Menu" / "Programs" / "Tessivar" / "Help" / "Help.lnk");
        write(shell / "Start Menu" / "Programs" / "Other" / "Other.lnk");
        write(shell / "Desktop" / "Tessivar.lnk");
        write(shell / "Desktop" / "Mine.lnk");
        write(outside / "victim.txt");
        // The two longer paths create subkeys below the product's key. RegDeleteKey refuses a key
        // that still has subkeys, so the registration goes only if they are removed first.
        for (const char* key : {"\\DisplayName", "\\UninstallString", ""}) createKey(std::string(kUninstallKey) + key);
        createKey("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other");
    }
    // The environment variable and the shell root belong to the whole process and would reach into
    // the next test. The members are destroyed after this body, so outside can still be used here.
    ~Installed() {
        ::unsetenv("TESSIVAR_REGISTRY_DIR");
        testapi::setShellFolderRoot("");
        fs::remove_all(outside);
    }

    static void write(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "installed";
    }
    static void createKey(const std::string& path) {
        HKEY key;
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegCloseKey(key);
    }
    // Any failure to open counts as absence. The handle is set only on success, so it is closed
    // only on that path.
    static bool keyExists(const std::string& path) {
        HKEY key;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the program is run.
    void writeIni(const std::string& text) { std::ofstream(program.root / "uninstall.ini") << text; }
    // Looks at the entry itself and does not follow it, so a link counts as present whatever it
    // points to.
    bool exists(const fs::path& relative) const { return fs::exists(fs::symlink_status(program.root / relative)); }

    // Runs the program with the switch, the dialogs answered as asked.
    int run(Answer answer, const std::string& comments = "") {
        // Each handler serves one dialog and sets up the next one before clicking the button that
        // opens it. Set up later, the new dialog would find no answer. The captures are copies, so
        // the nested handlers do not depend on the locals of the handler around them.
        testapi::answerNextDialog([=, this](HWND confirm) {
            if (answer == Answer::CancelFirst) return testapi::clickButton(confirm, IDCANCEL);
            if (answer == Answer::Uninstall) return testapi::clickButton(confirm, IDOK);
            testapi::answerNextDialog([=, this](HWND dialog) {
                if (answer == Answer::CancelComments) return testapi::clickButton(dialog, IDCANCEL);
                testapi::typeText(dialog, IDC_UNINSTALL_COMMENTS, comments);
                saveScreenSnapshot("uninstall_comments");
                testapi::answerNextDialog([](HWND sending) { EXPECT_TRUE(driveSending(sending)); });
                testapi::clickButton(dialog, IDOK);
            });
            saveScreenSnapshot("uninstall_confirm");
            testapi::clickButton(confirm, IDC_UNINSTALL_COMMENTS);
        });
        // Only a completed uninstall ends with a message box. After a cancel none is expected, so
        // no answer is left waiting.
        if (answer == Answer::Uninstall || answer == Answer::WithComments) testapi::queueMessageBoxAnswer(IDOK);
        HostStart start;
        start.commandLine = "uninstall";
        start.programDir = program.dir;
        return runTessivar(start, program.services);
    }
};

TEST(Uninstaller, RemovesWhatItsListNamesThenItselfAndMailsTheComments) {
    SmtpServer server;
    ASSERT_NE(server.port, 0);
    Installed installed;
    ProgramDir& program = installed.program;
    setMailServer(program, server.port);
    WritePrivateProfileString("Mail", "Uninstall Address", "leaving@tessivar.test", program.tessivarIni().c_str());
    // The second list entry is written in capitals, so it matches sub\a.dll only if letter case is
    // ignored.
    std::string upper = program.dir;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // NumFiles=4 admits File000 to File003, so File004 is not read and keep.txt stays. File002 is
    // named inside quotes, which are stripped, and the NULL in File003 names nothing. "Add
    // Remove=1" counts as yes because only "no" switches a part off.
    installed.writeIni("[Uninstall]\r\nStart Menu=yes\r\nDesktop=YES\r\nAdd Remove=1\r\nNumFiles=4\r\n"
                       "File000=" + program.dir + "ReadMe.txt\r\nFile001=" + upper + "SUB\\A.DLL\r\n"
                       "File002=\"" + program.dir + "sub2\\b.txt\"\r\nFile003=NULL\r\n"
                       "File004=" + program.dir + "keep.txt\r\n");

    EXPECT_EQ(installed.run(Answer::WithComments, "It was fine.\rBut I\rmust go."), 0);

    // Listed: gone, with the folders they leave empty. Not listed: kept.
    for (const char* gone : {"ReadMe.txt", "sub", "sub2/b.txt", "emptydir", "uninstall.ini"})
        EXPECT_FALSE(installed.exists(gone)) << gone;
    // sub2 loses b.txt but still holds keep.txt, so the folder is not empty and stays too.
    for (const char* kept : {"keep.txt", "sub2/keep.txt", "users/default/notes.txt"})
        EXPECT_TRUE(installed.exists(kept)) << kept;
    // The program itself goes without waiting for it to end.
    for (const std::string& own : {installed.executable, std::string(TESSIVAR_XML_LIBRARY),
                                   std::string(TESSIVAR_XML_PARSER_MODULE), std::string(TESSIVAR_PLATFORM_LIBRARY)})
        EXPECT_FALSE(installed.exists(own)) << own;
    EXPECT_TRUE(fs::is_directory(program.root)) << "it still holds the settings";

    // The whole menu folder goes, with its Help subfolder, while the shortcut of the neighbouring
    // product stays.
    EXPECT_FALSE(fs::exists(installed.shell / "Start Menu" / "Programs" / "Tessivar"));
    EXPECT_TRUE(fs::exists(installed.shell / "Start Menu" / "Programs" / "Other" / "Other.lnk"));
    EXPECT_FALSE(fs::exists(installed.shell / "Desktop" / "Tessivar.lnk"));
    EXPECT_TRUE(fs::exists(installed.shell / "Desktop" / "Mine.lnk"));
    EXPECT_FALSE(Installed::keyExists(kUninstallKey));
    EXPECT_TRUE(Installed::keyExists("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other"));

    auto boxes = testapi::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "We hope you try our product again soon.");
    EXPECT_EQ(boxes[0].caption, "Done");
    ASSERT_EQ(server.messages().size(), 1u);
    std::string message = server.messages()[0];
    // The line breaks typed as a single carriage return arrive in the mail as ordinary line ends.
    EXPECT_EQ(bodyOf(message), "It was fine.\nBut I\nmust go.");
    // The address configured for uninstall comments is also given as the sender.
    EXPECT_NE(message.find("\"from\": \"leaving@tessivar.test\""), std::string::npos) << message;
    EXPECT_NE(message.find(std::string("Subject: [Tessivar Message] ") + kUninstallSubject), std::string::npos);
}

TEST(Uninstaller, AHostileListRemovesNothingOutsideTheProgramDirectory) {
    Installed installed;
    ProgramDir& program = installed.program;
    // Links into the outside, in the program directory and in the menu folder.
    fs::create_directory_symlink(installed.outside, program.root / "link");
    fs::create_directory_symlink(installed.outside,
                                 installed.shell / "Start Menu" / "Programs" / "Tessivar" / "escape");
    std::string victim = windowsPath(installed.outside / "victim.txt");
    // The count is far beyond the entries present. It must be limited, not used as a number of
    // reads or as a size.
    std::string ini = "[Uninstall]\r\nStart Menu=yes\r\nNumFiles=2000000000\r\n";
    // Outside paths are written plainly, with ".." steps, through a link, and with a backslash or
    // a drive put in front. The keep.txt and a.dll entries lie inside, but their "." and empty
    // steps are refused too. "link\victim.txt" passes the text check of staysInside, so the
    // removal itself has to stop at the link.
    const std::string hostile[] = {victim,
                                   program.dir + "..\\" + installed.outside.filename().string() + "\\victim.txt",
                                   program.dir + "sub\\..\\..\\" + installed.outside.filename().string() +
                                       "\\victim.txt",
                                   program.dir + "link\\victim.txt", program.dir + ".\\keep.txt",
                                   program.dir + "sub\\\\a.dll", "\\" + victim, "c:" + victim};
    int index = 0;
    char key[32];
    for (const std::string& path : hostile) {
        std::snprintf(key, sizeof key, "File%03d", index++);
        ini += std::string(key) + "=" + path + "\r\n";
    }
    // Continues at File008, after the eight hostile entries, up to File4999. None of these files
    // exists, and that must not stop the run. From 1000 on, %03d simply writes four digits.
    for (; index < 5000; ++index) {
        std::snprintf(key, sizeof key, "File%03d", index);
        ini += std::string(key) + "=" + program.dir + "missing" + std::to_string(index) + ".txt\r\n";
    }
    installed.writeIni(ini);

    EXPECT_EQ(installed.run(Answer::Uninstall), 0);

    EXPECT_TRUE(fs::exists(installed.outside / "victim.txt"));
    EXPECT_TRUE(installed.exists("link")) << "a link is neither followed nor removed";
    EXPECT_TRUE(installed.exists("keep.txt"));
    EXPECT_TRUE(installed.exists("sub/a.dll"));
    // The link keeps the menu folder from becoming empty. symlink_status tests the link itself, as
    // following it would only show that its target exists.
    EXPECT_TRUE(fs::exists(fs::symlink_status(installed.shell / "Start Menu" / "Programs" / "Tessivar" / "escape")));
    EXPECT_FALSE(fs::exists(installed.shell / "Start Menu" / "Programs" / "Tessivar" / "Tessivar.lnk"));
}

TEST(Uninstaller, WhatTheListAndTheAnswersLeave) {
    struct Case {
        const char* name;
        const char* ini;  // nullptr: no uninstall.ini
        Answer answer;
        // Paths relative to the program directory that must be absent or present after the run.
        std::vector<std::string> gone, kept;
        bool menuKept;
    };
    // A missing list still permits the removal of empty folders and of the program. Either cancel
    // changes nothing, not even the folders that were empty before, although the list asks for the
    // menu folder.
    const Case cases[] = {
        {"no list: only empty folders and the program go", nullptr, Answer::Uninstall,
         {"emptydir", TESSIVAR_PLATFORM_LIBRARY}, {"ReadMe.txt", "sub/a.dll", "keep.txt"}, true},
        {"\"No\" in any case keeps the menu folder", "[Uninstall]\r\nStart Menu=No\r\n", Answer::Uninstall,
         {"emptydir", "uninstall.ini"}, {"ReadMe.txt"}, true},
        {"cancel at the question", "[Uninstall]\r\nStart Menu=yes\r\n", Answer::CancelFirst, {},
         {"emptydir", "uninstall.ini", TESSIVAR_PLATFORM_LIBRARY}, true},
        {"cancel at the comments", "[Uninstall]\r\nStart Menu=yes\r\n", Answer::CancelComments, {},
         {"emptydir", "uninstall.ini", TESSIVAR_PLATFORM_LIBRARY}, true},
    };
    for (const Case& c : cases) {
        // Built anew for each case, because the run before may have removed part of the tree.
        Installed installed;
        if (c.ini) installed.writeIni(c.ini);
        // A cancelled uninstall also ends with 0, so the exit code does not tell whether anything
        // was removed.
        EXPECT_EQ(installed.run(c.answer), 0) << c.name;
        for (const std::string& gone : c.gone) EXPECT_FALSE(installed.exists(gone)) << c.name << ": " << gone;
        for (const std::string& kept : c.kept) EXPECT_TRUE(installed.exists(kept)) << c.name << ": " << kept;
        EXPECT_EQ(fs::exists(installed.shell / "Start Menu" / "Programs" / "Tessivar"), c.menuKept) << c.name;
        // No case sets "Add Remove", and a missing key counts as no, so the registration stays
        // even after a completed run.
        EXPECT_TRUE(Installed::keyExists(kUninstallKey)) << c.name;
    }
}

}  // namespace
