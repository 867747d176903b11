// The AIM buddy list text file (".blt"): a "Buddy {" block holding a
// " list {" of groups, each group a block of buddy lines or a single line
// of names, each buddy optionally a block of alert words. Lines are told
// apart by their leading blanks, as the files were written.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

namespace oscar {

struct BltBuddy {
    std::string group;
    std::string name;
    // The buddy's line opened a block under a plain (unquoted) name, which
    // gives the buddy an alert.
    bool alert = false;
};

// Alert flags a block names (BuddyAlertFlag bits), in file order; a name
// may come more than once, its flags adding up.
struct BltAlert {
    std::string name;
    int32_t flags = 0;
};

struct BltList {
    std::vector<BltBuddy> buddies;
    std::vector<BltAlert> alerts;
    // Reading stopped at a line that breaks the format (an unterminated
    // quote, a block name without its blank, a line too long); what came
    // before it stands.
    bool malformed = false;
};

// Longest line the format allows, without its line feed.
constexpr size_t kBltLineLimit = 1022;
// Largest file read; a longer one is not a buddy list.
constexpr size_t kBltFileLimit = 16u << 20;

BltList parseBltList(std::string_view text);
// The file's list; false when it cannot be read or is too large.
bool readBltFile(const std::string& path, BltList& list);

}  // namespace oscar
