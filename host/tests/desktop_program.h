// The real program installed in a folder of a test's own and started on a
// given X display, for the desktop tests and benchmarks.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// X last: its macros (None, Bool) would clash with other names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace desktop_program {

namespace fs = std::filesystem;

// The program directory as an installer lays it out, in a folder of the test's own.
inline fs::path installProgram(const std::string& name) {
    // The test runner names the program directory; a benchmark run by hand uses the one it was built with.
    const char* named = std::getenv("TESSIVAR_PROGRAM_DIR");
    const fs::path program = named && *named ? fs::path(named) : fs::path(TESSIVAR_BUILT_PROGRAM_DIR);
    const fs::path root = fs::temp_directory_path() / (name + "_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "users" / "default");
    fs::create_directories(root / "users" / "global");
    for (const auto& entry : fs::directory_iterator(program)) {
        const std::string file = entry.path().filename().string();
        if (file == "users") continue;
        // The program itself is copied: it finds its directory from its own path.
        if (file == "tessivar") fs::copy_file(entry.path(), root / file);
        else fs::create_symlink(entry.path(), root / file);
    }
    std::string dir = root.string();
    for (char& c : dir)
        if (c == '/') c = '\\';
    std::ofstream(root / "users" / "default" / "tessivar.ini")
        << "[General]\r\nskin=" << dir << "\\skins\\default\\\r\nFirst Time=yes\r\n[Connection]\r\nShowOnStartup=no\r\n";
    std::ofstream(root / "users" / "global" / "Component.ini")
        << "[Components]\r\nNumber=1\r\nComponent00 Filename=" << dir << "\\connect.dll\r\n";
    return root;
}

// Started on the X display named, or headless when it names none.
inline pid_t startProgram(const fs::path& root, const std::string& display) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("TESSIVAR_HEADLESS=", 0) != 0 &&
            entry.rfind("TESSIVAR_WINDOW_SCOPE=", 0) != 0)
            environment.push_back(entry);
    }
    environment.push_back(display.empty() ? "TESSIVAR_HEADLESS=1" : "DISPLAY=" + display);
    // A window scope of its own: another copy of the program running for
    // this user elsewhere would otherwise ask whether to open a second one.
    environment.push_back("TESSIVAR_WINDOW_SCOPE=" + root.string());
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = (root / "tessivar").string();
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, root.c_str());
    // Its output goes to a file of its folder: a program the test failed to
    // end must not hold the test runner's pipe open.
    const std::string log = (root / "program.log").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Xlib's own handler ends the process on any error; a window may go away
// between listing it and reading it, which is no error of the test.
inline int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The program's shown window named "Tessivar", 0 until there is one.
inline Window mainWindow(Display* x, pid_t pid) {
    Window root = DefaultRootWindow(x), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    if (!XQueryTree(x, root, &root, &parent, &children, &count)) {
        XSetErrorHandler(previous);
        return 0;
    }
    const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        const bool ours = XGetWindowProperty(x, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                             &after, &data) == Success &&
                          data && items == 1 && *reinterpret_cast<long*>(data) == pid;
        if (data) XFree(data);
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (ours && XFetchName(x, children[i], &name) && std::string(name) == "Tessivar" &&
            XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
        if (name) XFree(name);
    }
    if (children) XFree(children);
    XSync(x, False);  // every error of the calls above is in before the handler goes back
    XSetErrorHandler(previous);
    return found;
}

}  // namespace desktop_program
