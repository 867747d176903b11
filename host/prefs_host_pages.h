// The host's own preferences pages, in their tree order, and the two
// special pages shown for components.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "prefs_page.h"

// "General", "Component Setup", "Setup", "Skins", "Email Us" and "About"
// with its four text pages.
std::vector<std::unique_ptr<PrefsPage>> makeHostPages(PrefsEnvironment& environment);
// "No Prefs" and "Components".
std::vector<std::unique_ptr<PrefsPage>> makeSpecialPages();

// A text file of the program directory as an edit box shows it: CRLF line
// ends, at most maxBytes read; nothing when it cannot be opened.
std::optional<std::string> readProgramText(const std::string& path, size_t maxBytes);
