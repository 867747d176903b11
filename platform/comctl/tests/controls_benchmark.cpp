// Filling and walking the common controls at the sizes a buddy import or a
// directory search reaches: a tree of 50 groups with 40 items each, and a
// results list of 2,000 rows with six columns.
#include <benchmark/benchmark.h>

#include <string>

#include "notify_parent.h"

namespace {

// Times complete fill, read and clear passes over a tree view and a list view. The controls are
// created once, outside the timed loop, and emptied at the end of each pass so that the next
// starts from the same state. fillTree inserts groups and children in sorted order and expands the
// groups, which lets the walk reach the children.
void fillTree(HWND tree, int groups, int perGroup) {
    for (int g = 0; g < groups; ++g) {
        TVINSERTSTRUCT insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_SORT;
        insert.item.mask = TVIF_TEXT;
        const std::string group = "group " + std::to_string(g);
        insert.item.pszText = const_cast<char*>(group.c_str());
        HTREEITEM parent = TreeView_InsertItem(tree, &insert);
        for (int i = 0; i < perGroup; ++i) {
            // 7919 shares no factor with 40, so each number from 0 to 39 comes up once, but out of
            // order: i = 0, 1, 2 give 0, 39, 38. Sorted insertion then has to place names between
            // earlier ones.
            const std::string name = "buddy " + std::to_string((i * 7919) % perGroup);
            insert.hParent = parent;
            insert.item.pszText = const_cast<char*>(name.c_str());
            TreeView_InsertItem(tree, &insert);
        }
        // Expanding waits until the children exist, as an empty item has nothing to expand.
        TreeView_Expand(tree, parent, TVE_EXPAND);
    }
}

void TreeViewFillAndWalk(benchmark::State& state) {
    InitCommonControls();
    comctl_test::NotifyParent parent;
    HWND tree = parent.makeChild(WC_TREEVIEW, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | WS_VSCROLL, 200, 400);
    for (auto _ : state) {
        fillTree(tree, 50, 40);
        int visible = 0;
        // With all groups open the walk passes 50 + 50 * 40 = 2050 items.
        for (HTREEITEM i = TreeView_GetRoot(tree); i; i = TreeView_GetNextVisible(tree, i)) ++visible;
        benchmark::DoNotOptimize(visible);
        // Clearing is part of the measured time; without it the tree would grow by 2050 items a
        // pass.
        TreeView_DeleteAllItems(tree);
    }
}
BENCHMARK(TreeViewFillAndWalk)->Unit(benchmark::kMillisecond);

void ListViewFillAndFind(benchmark::State& state) {
    InitCommonControls();
    comctl_test::NotifyParent parent;
    HWND list = parent.makeChild(WC_LISTVIEW, LVS_REPORT | LVS_SINGLESEL, 400, 300);
    for (int c = 0; c < 6; ++c) {
        LVCOLUMN column{};
        column.mask = LVCF_WIDTH | LVCF_TEXT;
        column.cx = 60;
        column.pszText = const_cast<char*>("column");
        ListView_InsertColumn(list, c, &column);
    }
    for (auto _ : state) {
        for (int row = 0; row < 2000; ++row) {
            const std::string name = "user" + std::to_string(row);
            LVITEM item{};
            item.mask = LVIF_TEXT;
            item.iItem = row;
            item.pszText = const_cast<char*>(name.c_str());
            ListView_InsertItem(list, &item);
            // Subitem 0 is the name set on insertion, so a pass makes 2000 inserts and 10,000
            // further text changes.
            for (int sub = 1; sub < 6; ++sub) ListView_SetItemText(list, row, sub, const_cast<char*>("field"));
        }
        LVFINDINFO find{};
        find.flags = LVFI_STRING;
        // This is the last row, so a search from the front has to pass all the others first.
        find.psz = "user1999";
        benchmark::DoNotOptimize(ListView_FindItem(list, -1, &find));
        ListView_DeleteAllItems(list);
    }
}
BENCHMARK(ListViewFillAndFind)->Unit(benchmark::kMillisecond);

}  // namespace
