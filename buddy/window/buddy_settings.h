// buddy.ini in the user directory: the options and where the window was.
// Everything is written at once when the host hides the windows.
#pragma once

#include <string>

#include "model/buddy_tree.h"
#include "windef.h"

namespace buddy {

class BuddySettings {
public:
    void setPath(std::string iniPath) { m_path = std::move(iniPath); }
    const std::string& path() const { return m_path; }

    void readOptions(BuddyOptions& options) const;
    // Visible unless the file says otherwise.
    bool readVisible() const;
    // LocationX, LocationY, Width and Height, each defaulting to current's.
    RECT readPlacement(const RECT& current) const;
    void save(const BuddyOptions& options, bool visible, const RECT& window) const;

private:
    std::string m_path;
};

}  // namespace buddy
