// BuddyList.dat as it may be found on disk (cut off, hand-edited, from
// another program): read into a buddy list with no host around it, then
// written and read again. What the list kept must read back whole and
// alike, since the buddy list saves after every change and reads the file
// at the next start.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "file/buddy_file.h"
#include "fuzz_support.h"

namespace {

// The tree as lines, the way the file lists it.
std::string describe(const buddy::BuddyListView& view)
{
    std::string text;
    for (const auto& group : view.groups()) {
        text += group->name + "\n";
        for (const auto& buddy : group->buddies) {
            text += " " + buddy->name + "\n";
            for (const auto& entry : buddy->entries)
                text += "  " + std::to_string(entry->medium) + "|" + entry->buddyKey + "|" + entry->displayName + "\n";
        }
    }
    return text;
}

std::string describe(const buddy::BuddyListText& parsed)
{
    std::string text;
    for (const auto& group : parsed.groups) {
        text += group.name + "\n";
        for (const auto& buddy : group.buddies) {
            text += " " + buddy.name + "\n";
            for (const auto& entry : buddy.entries)
                text += "  " + std::to_string(entry.medium) + "|" + entry.key + "|" + entry.displayName + "\n";
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string directory = fuzz::scratchDirectory() + "/";
    fuzz::writeScratchFile("BuddyList.dat", data, size);
    buddy::HostLink host;  // no host window: the rows go nowhere
    buddy::ListRows rows(host);
    buddy::BuddyOptions options;
    buddy::BuddyListView view(rows, host, options);
    buddy::BuddyListFile file;
    file.setPath(directory + "BuddyList.dat");
    file.load(view);

    const buddy::BuddyListText reread = buddy::parseBuddyListText(buddy::formatBuddyListText(view));
    if (reread.state != buddy::FileState::Read || describe(reread) != describe(view))
        __builtin_trap();
    return 0;
}
