// The Component Setup page: its category tree and the Add button.
#include "prefs_component_setup.h"

#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "component_registry.h"
#include "dialog_helpers.h"
#include "host_services.h"
#include "prefs_add_component.h"
#include "resource_ids.h"

// Shows the registered components as a tree with one root per category and the records of that
// category beneath it. When the page's window is created it inserts the roots and then the records
// already in the registry. The Add button opens the add dialog for the selected root and
// afterwards inserts just the records that dialog appended. A category is known by one number,
// which indexes this table and m_categories alike, so the table order is also the tree order.
const ComponentCategory kComponentCategories[10] = {
    {"Chat Mediums", "connect", -1}, {"List", "list", 1},           {"Animation", "logo", 1},
    {"Talk", "talk", 1},             {"Peerdeck", "peerdeck", 1},   {"Buddy", "BuddyList", 1},
    {"Menu", "menu", 1},             {"Favorites", "favorites", 1}, {"Toolbar", "toolbar", 1},
    {"Miscellaneous", "miscellaneous", -1},
};

std::string componentLabel(const char* prefName, const char* buildTime, const std::string& path) {
    // A build time without a name is ignored: "Chat" with "May 1" gives "Chat (May 1)", but a null
    // name gives the bare path.
    if (!prefName) return path;
    std::string label = prefName;
    if (buildTime) label += std::string(" (") + buildTime + ")";
    return label;
}

namespace {

constexpr int kCategoryCount = static_cast<int>(std::size(kComponentCategories));
// The last row serves as the fallback category, so "Miscellaneous" has to stay at the end of the
// table.
constexpr int kMiscellaneous = kCategoryCount - 1;
constexpr int kTreeX = 20, kTreeY = 135, kTreeWidth = 180, kTreeHeight = 115;

class ComponentSetupPage : public PrefsPage {
public:
    explicit ComponentSetupPage(PrefsEnvironment& environment)
        : PrefsPage(IDD_PAGE_COMPONENT_SETUP, "Component Setup"), m_env(environment) {}

private:
    void onCreate() override {
        m_tree = createTreeView(m_window, IDC_PREFS_TREE, kTreeX, kTreeY, kTreeWidth, kTreeHeight);
        for (int i = 0; i < kCategoryCount; ++i)
            m_categories[i] = insertTreeItem(m_tree, nullptr, kComponentCategories[i].name);
        insertRecords(0, m_env.registry.count());
        TreeView_EnsureVisible(m_tree, m_categories[0]);
    }

    // Records [first, end) of the registry under their categories.
    void insertRecords(int first, int end) {
        // Worked out for the whole registry even when only its tail is inserted, because a record
        // of an unlisted type may inherit its category from a record before first.
        std::vector<int> categories = recordCategories();
        for (int i = first; i < end; ++i) {
            ComponentRecord* record = m_env.registry.record(i);
            HTREEITEM category = m_categories[categories[i]];
            insertTreeItem(m_tree, category, componentLabel(record->prefName(), record->buildTime(), record->path()));
            TreeView_Expand(m_tree, category, TVE_EXPAND);
        }
    }

    // The category of every record in registry order: that of its type, or
    // for a type none of them stands for, that of the record before it.
    std::vector<int> recordCategories() {
        std::vector<int> categories;
        int previous = kMiscellaneous;
        for (int i = 0; i < m_env.registry.count(); ++i) {
            ComponentRecord* record = m_env.registry.record(i);
            // Records of type list, an unlisted type and menu give 1, 1, 6; an unlisted type at
            // the very start gives 9.
            for (int c = 0; c < kCategoryCount; ++c)
                if (record->isType(kComponentCategories[c].type)) previous = c;
            categories.push_back(previous);
        }
        return categories;
    }

    void onCommand(int id, int code) override {
        if (id != IDC_COMPONENT_ADD || code != BN_CLICKED) return;
        HTREEITEM selected = TreeView_GetSelection(m_tree);
        if (!selected) return refuse("Please select something.", "Error, nothing selected");
        if (TreeView_GetParent(m_tree, selected))
            return refuse("You can not add components to a component.  Please select a directory.",
                          "Components can not be added here.");
        // The root is found by its handle, not its text, and its position is the table row.
        int category = 0;
        while (category < kCategoryCount && m_categories[category] != selected) ++category;
        if (category == kCategoryCount) return;
        const ComponentCategory& chosen = kComponentCategories[category];
        // Rows with a limit of -1 skip this test and go straight to the dialog.
        if (chosen.limit == 1 && m_env.registry.countOfType(chosen.type) == 1)
            return refuse("You are only allowed one component of this type to be loaded at any one time.",
                          "Please remove or change current component of this type.");
        // New records go to the end of the registry, so the old count is the index of the first
        // one. A cancelled dialog answers -1 and leaves the tree as it is.
        int before = m_env.registry.count();
        int added = runAddComponent(m_env, chosen, m_window, m_instance);
        if (added > 0) insertRecords(before, m_env.registry.count());
    }

    void refuse(const char* text, const char* caption) {
        m_env.services.messageBox(m_window, text, caption, HostServices::BoxButtons::Ok);
    }

    PrefsEnvironment& m_env;
    HWND m_tree = nullptr;
    // Handles into the current tree, filled again by onCreate whenever the page's window is made
    // anew.
    HTREEITEM m_categories[kCategoryCount] = {};
};

}  // namespace

std::unique_ptr<PrefsPage> makeComponentSetupPage(PrefsEnvironment& environment) {
    return std::make_unique<ComponentSetupPage>(environment);
}
