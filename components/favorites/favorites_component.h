// The favorites component's state: the tree, the folder shown, the list
// window it fills and the images of its rows.
#pragma once

#include <memory>
#include <string>

#include "favorites_tree.h"
#include "windows.h"

namespace favorites {

class Favorites {
public:
    static constexpr const char* kUpDirectory = "Up Directory";

    Favorites();
    ~Favorites();
    Favorites(const Favorites&) = delete;
    Favorites& operator=(const Favorites&) = delete;

    // The user's settings directory: its "Favorites" folder, when there is
    // one, is the tree from now on.
    void setSettingsDirectory(const char* directory);
    // The folder and entry images, bitmap resources 101 and 102.
    void loadImages(HINSTANCE module);
    void setList(HWND list) { m_list = list; }

    // Refills the list with the current folder's entries (and "Up Directory"
    // below a subfolder); the result of updating the list window.
    LRESULT refresh();
    // A double-clicked row: "Up Directory" goes up, a folder opens, an entry
    // read from disk opens through the shell. Otherwise nothing changes and
    // the current folder's child count comes back.
    int32_t doubleClick(const char* text);

    const FavoritesNode& current() const { return *m_current; }

private:
    void addRow(const char* text, bool folder);

    std::unique_ptr<FavoritesNode> m_root;
    FavoritesNode* m_current;
    HWND m_list = nullptr;
    HBITMAP m_folderImages[2] = {nullptr, nullptr};
    HBITMAP m_entryImages[2] = {nullptr, nullptr};
};

}  // namespace favorites
