// A program directory with the window components, the conversation
// stand-in and oscarlink.dll as its one listed component.
#pragma once

#include <filesystem>
#include <memory>

#include "program_fixture.h"

namespace oscar::testing {

inline std::unique_ptr<program_fixture::ProgramDir> oscarProgram() {
    using program_fixture::Lines;
    auto program = std::make_unique<program_fixture::ProgramDir>(
        Lines{"list.dll", "buddy.dll", "peerdeck.dll", "menu.dll", "toolbar.dll"});
    // copy_file throws when the source is missing or the target exists, so an incomplete build
    // stops the test here and not later in the program.
    for (const char* file : {"talk.dll", "oscarlink.dll"})
        std::filesystem::copy_file(std::filesystem::path(TESSIVAR_PROGRAM_DIR) / file, program->root / file);
    program->useDefaultSkin();
    program->chooseSkin();
    std::filesystem::create_directories(program->root / "users" / "global");
    // Number is a count while the component keys start at 00, so one component means Number 1 and
    // Component00. talk.dll is in the directory but not listed.
    WritePrivateProfileString("Components", "Number", "1", program->componentIni().c_str());
    WritePrivateProfileString("Components", "Component00 Filename", (program->dir + "oscarlink.dll").c_str(),
                              program->componentIni().c_str());
    return program;
}

}  // namespace oscar::testing
