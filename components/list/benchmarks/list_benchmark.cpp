// Tree list with 10,000 rows: adding them, expanding, painting one view and
// scrolling to the end. The port stands in for a window of 200 x 400 with
// 16-pixel text; the canvas only counts what it is asked to draw.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <string>
#include <vector>

#include "list_component.h"
#include "testapi/user.h"
#include "win32_list_port.h"

namespace {

// Times a tree list in two settings: with a stub port and a canvas that draws nothing, which
// leaves mostly the list's own work, and in a real window, where text measuring and GDI painting
// count as well. Lists are created and filled through addCompPtr, using the id that creation
// returned. Benchmarks that add rows build a new list in each pass, since rows would otherwise
// pile up; those that expand, paint or scroll fill one list before the timed loop and reuse it.
class BenchmarkPort : public ListWindowPort {
public:
    HWND handle() override { return nullptr; }
    void move(const RECT&) override {}
    void show(bool) override {}
    int clientWidth() override { return 200; }
    int clientHeight() override { return 400; }
    void repaint() override {}
    int measureTextHeight(const char*) override { return 16; }
    void startScrollTimer() override {}
    void stopScrollTimer() override {}
    void focusAndRaise() override {}
    void activate() override {}
    void captureMouse(bool) override {}
    POINT cursorInClient() override { return POINT{0, 0}; }
    bool addTool(int) override { return true; }
    void removeTool(int) override {}
    void setToolRect(int, const RECT&) override {}
    void reportToolError() override {}
    void trackMenu(HMENU, POINT) override {}
    MenuAccess* menus() override { return nullptr; }
    HMENU loadScrollMenu() override { return nullptr; }
};

class CountingCanvas : public ListCanvas {
public:
    void fill(const RECT&, COLORREF) override { ++calls; }
    void box(const RECT&, COLORREF, COLORREF) override { ++calls; }
    void circle(const RECT&, COLORREF, COLORREF) override { ++calls; }
    void line(POINT, POINT, COLORREF) override { ++calls; }
    void image(HBITMAP, const RECT&, int, int, int, int) override { ++calls; }
    // A fixed six pixels a character, so a six-letter text is 36 wide and no font is involved.
    int textWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
    void text(int, int, const std::string&, COLORREF) override { ++calls; }
    // Runs on over all passes and is never reset; the paint benchmark divides it by the number of
    // passes.
    int calls = 0;
};

// Starts from a zeroed record, so members not named here are zero. The text member is a plain
// char*, which is why const is cast away; the callers pass literals and c_str() results, so
// nothing may write through it.
ListItem rowItem(const char* text, int32_t parentId, int32_t isGroup)
{
    ListItem item{};
    item.text = const_cast<char*>(text);
    item.parentId = parentId;
    item.position = -1;
    item.id = -1;
    item.isGroup = isGroup;
    return item;
}

struct BigList {
    static constexpr int kRows = 10000;
    // The factory ignores the list and the record and hands out the stub port, so no window is
    // created.
    ListComponent component{[](ListWindow&, const ListCreateRecord&) { return std::make_unique<BenchmarkPort>(); }};
    int32_t listId = -1;
    int32_t group = -1;

    explicit BigList(bool sorted = false)
    {
        ListCreateRecord record{};
        record.rect = RECT{0, 0, 200, 400};
        record.groupBoxes = 1;
        record.indent = 10;
        record.sortItems = sorted ? 1 : 0;
        listId = component.addCompPtr(LIST_CREATE, &record);
    }
    int add(const char* text, int32_t parentId, int32_t isGroup)
    {
        // The command carries the item's address as an integer; both are locals and are valid only
        // during the call. The result is used as the new item's id, as the parent of later rows
        // and in expand.
        ListItem item = rowItem(text, parentId, isGroup);
        ListCommand command{listId, LIST_ITEM_ADD, reinterpret_cast<intptr_t>(&item)};
        return component.addCompPtr(LIST_ITEMS, &command);
    }
    // One group holding every row, as a buddy list's single group would.
    void fill()
    {
        group = add("Buddies", -1, 1);
        for (int i = 0; i < kRows; ++i)
            add("A buddy with a fairly long screen name", group, 0);
    }
    // Needs group to be set, by fill or by the caller, since the change is sent for that id.
    void expand()
    {
        ListItem item{};
        item.id = group;
        item.expanded = 1;
        // The mask names just the expanded field; the rest of the record is zero apart from the
        // id.
        item.fieldMask = kListFieldExpanded;
        ListCommand command{listId, LIST_ITEM_CHANGE, reinterpret_cast<intptr_t>(&item)};
        component.addCompPtr(LIST_ITEMS, &command);
    }
    // The lookup gives null for an unknown id, so this relies on the constructor having created
    // the list.
    ListWindow& list() { return *component.find(listId); }
};

void AddTenThousandRows(benchmark::State& state)
{
    for (auto _ : state) {
        // Creating and destroying the list falls inside the timed part along with the adding.
        BigList big;
        big.fill();
        benchmark::DoNotOptimize(big.list().contentHeight());
    }
}
BENCHMARK(AddTenThousandRows)->Unit(benchmark::kMillisecond);

// A sorted list's open group filled as a server-side list comes in: buddy1,
// buddy2, ... each sorted in among those before it.
void AddTenThousandSortedRowsToAnOpenGroup(benchmark::State& state)
{
    // Made before the timed loop, so building the strings is not measured, and the vector stays
    // unchanged while its c_str() pointers are in use.
    std::vector<std::string> names;
    for (int i = 1; i <= BigList::kRows; ++i)
        names.push_back("buddy" + std::to_string(i));
    for (auto _ : state) {
        BigList big(true);
        // Set by hand because fill is not used here, and expand needs it. Opening the group before
        // the rows arrive makes each add work on a group that is already open.
        big.group = big.add("Buddies", -1, 1);
        big.expand();
        for (const std::string& name : names)
            big.add(name.c_str(), big.group, 0);
        benchmark::DoNotOptimize(big.list().contentHeight());
    }
}
BENCHMARK(AddTenThousandSortedRowsToAnOpenGroup)->Unit(benchmark::kMillisecond);

void ExpandTenThousandRows(benchmark::State& state)
{
    BigList big;
    big.fill();
    for (auto _ : state) {
        big.expand();
        // Collapsing is needed between passes, or the second pass would expand a group that is
        // already open; the pause keeps it out of the result.
        state.PauseTiming();
        big.list().command(1024);  // collapse all again
        state.ResumeTiming();
    }
}
BENCHMARK(ExpandTenThousandRows)->Unit(benchmark::kMicrosecond);

void PaintOneViewOfTenThousandRows(benchmark::State& state)
{
    BigList big;
    big.fill();
    big.expand();
    // At 16 pixels of text for each of 10,000 rows the list is roughly 160,000 high, so the view
    // lies near the middle and not at the easy start.
    big.list().scrollTo(80000);
    CountingCanvas canvas;
    for (auto _ : state) {
        big.list().paint(canvas);
    }
    state.counters["drawCallsPerPaint"] = static_cast<double>(canvas.calls) / state.iterations();
}
BENCHMARK(PaintOneViewOfTenThousandRows)->Unit(benchmark::kMicrosecond);

void ScrollToTheEndOfTenThousandRows(benchmark::State& state)
{
    BigList big;
    big.fill();
    big.expand();
    for (auto _ : state) {
        // Going back to the top first gives the jump to the bottom the full distance in each pass;
        // both commands are timed.
        big.list().command(40003);  // top
        big.list().command(40005);  // bottom
    }
}
BENCHMARK(ScrollToTheEndOfTenThousandRows)->Unit(benchmark::kMicrosecond);

// The same list in a real window, measured and painted through the
// platform's GDI in the default font.
struct WindowList {
    ListComponent component{[](ListWindow& list, const ListCreateRecord& record) {
        return std::make_unique<Win32ListPort>(list, record, nullptr);
    }};
    int32_t listId = -1;

    WindowList()
    {
        testapi::resetUser();
        WNDCLASS parentClass{};
        parentClass.lpfnWndProc = DefWindowProc;
        parentClass.lpszClassName = "ListBenchmarkParent";
        RegisterClass(&parentClass);
        ListCreateRecord record{};
        // Slightly larger than the 200 x 400 list, so the parent does not cut off any of it.
        record.parent = CreateWindowEx(0, "ListBenchmarkParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 220, 420, nullptr,
                                       nullptr, nullptr, nullptr);
        record.rect = RECT{0, 0, 200, 400};
        record.groupBoxes = 1;
        record.indent = 10;
        record.visible = 1;
        record.backColor = RGB(255, 255, 255);
        listId = component.addCompPtr(LIST_CREATE, &record);
    }
    void fill()
    {
        ListItem item = rowItem("Buddies", -1, 1);
        // The group is open from the start, so the rows that follow are added to an expanded
        // group.
        item.expanded = 1;
        ListCommand add{listId, LIST_ITEM_ADD, reinterpret_cast<intptr_t>(&item)};
        // The command points at item, so changing item changes what the next add sends. The first
        // call adds the group, and its id becomes the parent for all the rows after it.
        item.parentId = component.addCompPtr(LIST_ITEMS, &add);
        item.isGroup = 0;
        item.text = const_cast<char*>("A buddy with a fairly long screen name");
        for (int i = 0; i < BigList::kRows; ++i)
            component.addCompPtr(LIST_ITEMS, &add);
    }
    ListWindow& list() { return *component.find(listId); }
};

void AddTenThousandRowsInAWindow(benchmark::State& state)
{
    for (auto _ : state) {
        WindowList windowList;
        windowList.fill();
        benchmark::DoNotOptimize(windowList.list().contentHeight());
    }
}
BENCHMARK(AddTenThousandRowsInAWindow)->Unit(benchmark::kMillisecond);

void PaintTenThousandRowsInAWindow(benchmark::State& state)
{
    WindowList windowList;
    windowList.fill();
    windowList.list().scrollTo(windowList.list().contentHeight() / 2);
    HWND window = windowList.list().port()->handle();
    for (auto _ : state) {
        // UpdateWindow paints only when part of the window is invalid, so without this line every
        // pass would measure nothing. FALSE leaves out erasing the background.
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }
}
BENCHMARK(PaintTenThousandRowsInAWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
