// Remembered nicks in the settings file.
#include "engine/nick_store.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "model/skin_model.h"

namespace peerdeck {
namespace {

// Keeps the nick list in one ini section as a count plus numbered keys. Reading and adding both
// take the clamped count first, then walk the keys below it; nothing is cached, so each call goes
// to the file. The path has to be set beforehand: while it is empty, adding does nothing and
// reading gives an empty list.
constexpr char kSection[] = "DCC Nicks";
constexpr char kCount[] = "Num Nicks";

std::string nickKey(int index)
{
    char key[16];
    std::snprintf(key, sizeof key, "Nick%03d", index);
    return key;
}

}  // namespace

int NickStore::storedCount() const
{
    const int count = static_cast<int>(GetPrivateProfileInt(kSection, kCount, 0, m_iniPath.c_str()));
    // A stored 5000 is read as 1000 and a negative count as 0.
    return count < 0 ? 0 : std::min(count, kMaxNicks);
}

void NickStore::remember(std::string_view nick) const
{
    if (m_iniPath.empty())
        return;
    const int count = storedCount();
    for (int i = 0; i < count; ++i) {
        char stored[1024];
        GetPrivateProfileString(kSection, nickKey(i).c_str(), "error", stored, sizeof stored, m_iniPath.c_str());
        if (skin::equalsIgnoringCase(stored, nick))
            return;
    }
    if (count >= kMaxNicks)
        return;
    WritePrivateProfileString(kSection, kCount, std::to_string(count + 1).c_str(), m_iniPath.c_str());
    // The new nick takes the index just past the counted ones: with 3 stored it becomes Nick003
    // and the count 4.
    WritePrivateProfileString(kSection, nickKey(count).c_str(), std::string(nick).c_str(), m_iniPath.c_str());
}

std::vector<std::string> NickStore::nicks() const
{
    std::vector<std::string> stored;
    const int count = m_iniPath.empty() ? 0 : storedCount();
    for (int i = 0; i < count; ++i) {
        char nick[1024];
        GetPrivateProfileString(kSection, nickKey(i).c_str(), "", nick, sizeof nick, m_iniPath.c_str());
        // A missing or blank key is skipped, so the result can be shorter than the count.
        if (*nick)
            stored.emplace_back(nick);
    }
    return stored;
}

}  // namespace peerdeck
