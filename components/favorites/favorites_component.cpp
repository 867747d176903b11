// Filling the list and moving through the tree.
#include "favorites_component.h"

#include <shellapi.h>

#include "favorites_list.h"

namespace favorites {

namespace {

// Shows one folder of a tree in a list window, and turns a double-click on a row's text into a
// move through that tree or a launch through the shell. The tree is owned from its root, while a
// plain pointer marks the folder shown. A move changes that pointer and then refills the list,
// which reads the folder again first. Rows travel to the list window as messages, so the window
// has to be set before the first refill.
constexpr int kFolderImage = 101;
constexpr int kEntryImage = 102;

}  // namespace

Favorites::Favorites() : m_root(builtInTree()), m_current(m_root.get()) {}

Favorites::~Favorites()
{
    for (HBITMAP image : {m_folderImages[0], m_folderImages[1], m_entryImages[0], m_entryImages[1]})
        if (image)
            DeleteObject(image);
}

void Favorites::setSettingsDirectory(const char* directory)
{
    if (!directory || !*directory)
        return;
    std::string folder = std::string(directory) + "Favorites\\";
    const DWORD attributes = GetFileAttributes(folder.c_str());
    // A plain file named "Favorites" fails the directory bit; in each refused case the tree
    // already held stays in use.
    if (folder.size() >= MAX_PATH || attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    // Replacing the root frees the old nodes, so m_current dangles until the next line moves it.
    m_root = folderTree(folder);
    m_current = m_root.get();
}

void Favorites::loadImages(HINSTANCE module)
{
    // Only empty slots are loaded, so a repeated call leaks no bitmap and retries one that failed.
    for (HBITMAP& image : m_folderImages)
        if (!image)
            image = LoadBitmap(module, MAKEINTRESOURCE(kFolderImage));
    for (HBITMAP& image : m_entryImages)
        if (!image)
            image = LoadBitmap(module, MAKEINTRESOURCE(kEntryImage));
}

void Favorites::addRow(const char* text, bool folder)
{
    // Every byte of the record is defined, whether the window reads it or not.
    FavoritesEntry entry{};
    HBITMAP* images = folder ? m_folderImages : m_entryImages;
    entry.text = text;
    entry.at5 = 1;
    entry.image = images[0];
    entry.secondImage = images[1];
    entry.at128 = 13;
    entry.at252 = 13;
    entry.at260 = 1;
    entry.at268 = -1;
    entry.at288 = -1;
    // SendMessage returns after the window has handled the record, so the local entry need not
    // outlive this call.
    SendMessage(m_list, WM_FAVORITES_ADD, reinterpret_cast<WPARAM>(&entry), 0);
}

LRESULT Favorites::refresh()
{
    // For a folder on disk this destroys the child nodes, so no pointer to a child may be kept
    // across a refresh.
    readFolder(*m_current);
    SendMessage(m_list, WM_FAVORITES_CLEAR, 0, 0);
    for (const auto& child : m_current->children)
        addRow(child->name.c_str(), child->folder);
    if (m_current->parent)
        addRow(kUpDirectory, true);
    InvalidateRect(m_list, nullptr, FALSE);
    return UpdateWindow(m_list);
}

int32_t Favorites::doubleClick(const char* text)
{
    const int32_t count = static_cast<int32_t>(m_current->children.size());
    if (!text)
        return count;
    if (std::string_view(text) == kUpDirectory) {
        if (m_current->parent)
            m_current = m_current->parent;
        refresh();
        return 0;
    }
    for (const auto& child : m_current->children) {
        if (child->folder && child->name == text) {
            m_current = child.get();
            refresh();
            return 0;
        }
    }
    for (const auto& child : m_current->children) {
        // An empty path marks a built-in entry: "Coming Soon!" launches nothing and returns the
        // count, 1.
        if (!child->folder && child->name == text && !child->path.empty()) {
            ShellExecute(GetParent(m_list), "open", child->path.c_str(), nullptr, m_current->path.c_str(),
                         SW_SHOWNORMAL);
            break;
        }
    }
    return count;
}

}  // namespace favorites
