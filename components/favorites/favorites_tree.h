// The favorites tree: folders and entries, built in or read from a folder on
// disk. A folder read from disk lists its subfolders and files; links, names
// that would lead out of it and anything past the limits are left out.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace favorites {

struct FavoritesNode {
    bool folder = false;
    std::string name;
    std::string path;  // the folder or file on disk (Win32 form); empty when built in
    std::vector<std::unique_ptr<FavoritesNode>> children;
    FavoritesNode* parent = nullptr;
    int depth = 0;  // 0 for the root

    FavoritesNode* addChild(bool isFolder, std::string childName, std::string childPath);
};

// Entries kept from one folder, and how deep folders are opened.
inline constexpr size_t kMaxEntries = 10000;
inline constexpr int kMaxDepth = 64;

// The tree the component starts with when there is no favorites folder:
// "Favorites" holding the one entry "Coming Soon!".
std::unique_ptr<FavoritesNode> builtInTree();

// A root "Favorites" standing for the folder (a Win32 path ending in a
// backslash); its entries are read by readFolder.
std::unique_ptr<FavoritesNode> folderTree(const std::string& folder);

// Reads a folder node's entries from disk again: folders first, then
// files, each in name order. A folder that is missing or cannot be read
// holds nothing; a built-in folder keeps what it has.
void readFolder(FavoritesNode& folder);

}  // namespace favorites
