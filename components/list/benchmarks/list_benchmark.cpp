// Tree list with 10,000 rows: adding them, expanding, painting one view and
// scrolling to the end. The port stands in for a window of 200 x 400 with
// 16-pixel text; the canvas only counts what it is asked to draw.
#include <benchmark/benchmark.h>

#include "list_component.h"

namespace {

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
    MenuAccess& menus() override { return m_menus; }

private:
    class NoMenus : public MenuAccess {
    public:
        int itemCount(HMENU) override { return 0; }
        bool readItem(HMENU, int, MenuEntry&) override { return false; }
        bool insertItem(HMENU, int, const MenuEntry&) override { return true; }
        void deleteItem(HMENU, int) override {}
        HMENU createPopup() override { return nullptr; }
        void destroyMenu(HMENU) override {}
    } m_menus;
};

class CountingCanvas : public ListCanvas {
public:
    void fill(const RECT&, COLORREF) override { ++calls; }
    void box(const RECT&, COLORREF, COLORREF) override { ++calls; }
    void circle(const RECT&, COLORREF, COLORREF) override { ++calls; }
    void line(POINT, POINT, COLORREF) override { ++calls; }
    void image(HBITMAP, const RECT&, int, int, int, int) override { ++calls; }
    int textWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
    void text(int, int, const std::string&, COLORREF) override { ++calls; }
    int calls = 0;
};

struct BigList {
    static constexpr int kRows = 10000;
    ListComponent component{[](ListWindow&, const ListCreateRecord&) { return std::make_unique<BenchmarkPort>(); }};
    int32_t listId = -1;
    int32_t group = -1;

    BigList()
    {
        ListCreateRecord record{};
        record.rect = RECT{0, 0, 200, 400};
        record.groupBoxes = 1;
        record.indent = 10;
        listId = component.addCompPtr(LIST_CREATE, &record);
    }
    int add(const char* text, int32_t parentId, int32_t isGroup)
    {
        ListItem item{};
        item.text = const_cast<char*>(text);
        item.parentId = parentId;
        item.position = -1;
        item.id = -1;
        item.isGroup = isGroup;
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
    void expand()
    {
        ListItem item{};
        item.id = group;
        item.expanded = 1;
        item.fieldMask = kListFieldExpanded;
        ListCommand command{listId, LIST_ITEM_CHANGE, reinterpret_cast<intptr_t>(&item)};
        component.addCompPtr(LIST_ITEMS, &command);
    }
    ListWindow& list() { return *component.find(listId); }
};

void AddTenThousandRows(benchmark::State& state)
{
    for (auto _ : state) {
        BigList big;
        big.fill();
        benchmark::DoNotOptimize(big.list().contentHeight());
    }
}
BENCHMARK(AddTenThousandRows)->Unit(benchmark::kMillisecond);

void ExpandTenThousandRows(benchmark::State& state)
{
    BigList big;
    big.fill();
    for (auto _ : state) {
        big.expand();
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
        big.list().command(40003);  // top
        big.list().command(40005);  // bottom
    }
}
BENCHMARK(ScrollToTheEndOfTenThousandRows)->Unit(benchmark::kMicrosecond);

}  // namespace
