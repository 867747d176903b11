// Building the favorites tree.
#include "favorites_tree.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace favorites {

namespace {

// A name that, joined to its folder, names something inside it.
bool safeName(const char* name)
{
    const std::string_view text = name;
    if (text.empty() || text == "." || text == "..")
        return false;
    // Separators and the colon could turn a joined name into another path, so "..\..\escape.url"
    // is refused as a whole.
    return text.find_first_of("\\/:") == std::string_view::npos;
}

}  // namespace

FavoritesNode* FavoritesNode::addChild(bool isFolder, std::string childName, std::string childPath)
{
    auto child = std::make_unique<FavoritesNode>();
    child->folder = isFolder;
    child->name = std::move(childName);
    child->path = std::move(childPath);
    child->parent = this;
    child->depth = depth + 1;
    // The vector may move its pointers when it grows, but the nodes stay where they are, so parent
    // links and returned pointers hold.
    children.push_back(std::move(child));
    return children.back().get();
}

std::unique_ptr<FavoritesNode> builtInTree()
{
    auto root = std::make_unique<FavoritesNode>();
    root->folder = true;
    root->name = "Favorites";
    root->addChild(false, "Coming Soon!", "");
    return root;
}

std::unique_ptr<FavoritesNode> folderTree(const std::string& folder)
{
    auto root = std::make_unique<FavoritesNode>();
    root->folder = true;
    root->name = "Favorites";
    root->path = folder;
    return root;
}

void readFolder(FavoritesNode& folder)
{
    // Built-in nodes have no path; leaving before the clear keeps their children.
    if (!folder.folder || folder.path.empty())
        return;
    // Cleared ahead of the later returns, so a folder that is too deep or cannot be read ends up
    // empty.
    folder.children.clear();
    if (folder.depth >= kMaxDepth)
        return;
    struct Found {
        bool folder;
        std::string name;
    };
    std::vector<Found> found;
    WIN32_FIND_DATA data;
    HANDLE search = FindFirstFile((folder.path + "*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return;
    // A continue jumps to the loop's condition, so a skipped name still advances the search, and
    // only kept names count toward kMaxEntries.
    do {
        // A link may lead anywhere, a directory link even back up the tree.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || !safeName(data.cFileName))
            continue;
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // The extra one is the backslash a folder's path gets. With MAX_PATH at 260, a
        // 250-character path and a 9-character name give 259 for a file, which is kept, and 260
        // for a folder, which is skipped.
        if (folder.path.size() + std::strlen(data.cFileName) + (isFolder ? 1 : 0) >= MAX_PATH)
            continue;
        found.push_back({isFolder, data.cFileName});
    } while (found.size() < kMaxEntries && FindNextFile(search, &data));
    FindClose(search);
    // The find functions give names in order; folders come first.
    std::stable_partition(found.begin(), found.end(), [](const Found& f) { return f.folder; });
    folder.children.reserve(found.size());
    for (Found& entry : found) {
        // Built before the next line moves the name away.
        std::string path = folder.path + entry.name + (entry.folder ? "\\" : "");
        folder.addChild(entry.folder, std::move(entry.name), std::move(path));
    }
}

}  // namespace favorites
