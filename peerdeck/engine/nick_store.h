// The nicks remembered in [DCC Nicks] of peerdeck.ini: "Num Nicks" and the
// keys Nick000, Nick001, ... in the order they were first met.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace peerdeck {

class NickStore {
public:
    // More than this many is taken as a damaged count and read no further.
    static constexpr int kMaxNicks = 1000;

    void setIniPath(std::string path) { m_iniPath = std::move(path); }
    // Adds the nick unless one equal to it ignoring case is stored.
    void remember(std::string_view nick) const;
    std::vector<std::string> nicks() const;

private:
    int storedCount() const;
    std::string m_iniPath;
};

}  // namespace peerdeck
