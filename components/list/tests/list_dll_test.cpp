// list.dll through its exports, with real windows: the child window it makes,
// rows painted where they belong, and the context menu chosen by script.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "component_exports.h"
#include "route_list.h"
#include "testapi/clock.h"
#include "testapi/comctl.h"
#include "testapi/user.h"

namespace {

// One call of the list's callback. For some events value is the address of a ListItem, which can
// be read only while that item is alive.
struct Reported {
    int32_t event;
    intptr_t value;
    intptr_t extra;
};
// The callback is a plain function without a pointer to the test, so the events go to a global
// that SetUp empties.
std::vector<Reported> g_reported;

void recordEvent(HWND, int32_t, int32_t event, intptr_t value, intptr_t extra)
{
    g_reported.push_back(Reported{event, value, extra});
}

// The colours differ from one another so that a single pixel tells what painted it.
constexpr COLORREF kBack = RGB(255, 255, 255);
constexpr COLORREF kHoverBack = RGB(0, 200, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Each test loads the library, makes its own parent window and fills a record that the test can
// still alter before creating the list. The simulated desktop is reset on both sides, so no window
// or queued input passes from one test to the next.
class ListDll : public ::testing::Test {
protected:
    void SetUp() override
    {
        testapi::resetUser();
        g_reported.clear();
        // TESSIVAR_PROGRAM_DIR has to be set for the test run and name the directory that holds
        // list.dll.
        std::string path = std::string(std::getenv("TESSIVAR_PROGRAM_DIR")) + "/list.dll";
        m_module = LoadLibrary(path.c_str());
        ASSERT_NE(m_module, nullptr);
        addCompPtr = exportOf<AddCompPtrFn>("addCompPtr");
        ASSERT_NE(addCompPtr, nullptr);
        WNDCLASS parentClass{};
        parentClass.lpfnWndProc = DefWindowProc;
        parentClass.lpszClassName = "ListDllParent";
        RegisterClass(&parentClass);
        // A popup at 0,0 without a frame makes its client area start at the screen's origin. With
        // the list at 10,10, a point x,y in the list is 10+x,10+y on the screen, as the mouse
        // calls below write it.
        parent = CreateWindowEx(0, "ListDllParent", "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                                nullptr, nullptr);
        record.rect = RECT{10, 10, 210, 110};
        record.parent = parent;
        record.backColor = kBack;
        record.textColor = RGB(0, 0, 0);
        record.hoverBackColor = kHoverBack;
        record.indent = 10;
        record.visible = 1;
        record.callback = &recordEvent;
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at a failed assertion, so the module may be null.
        if (m_module)
            FreeLibrary(m_module);
        testapi::resetUser();
    }
    // The caller names the function type, and the compiler cannot check it against the export. The
    // step through void* avoids warnings about casting between unrelated function types. A missing
    // export comes back as null.
    template <typename Function>
    Function exportOf(const char* name)
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }
    // The window is looked up by its control id at each call, so this returns null once the list
    // is destroyed.
    HWND listWindow() { return GetDlgItem(parent, 5005); }
    int32_t addRow(int32_t listId, const char* text, IconSlot* icon)
    {
        ListItem item{};
        item.text = const_cast<char*>(text);
        item.parentId = -1;
        item.position = -1;
        item.id = -1;
        item.textColor = item.hoverTextColor = item.selectedTextColor = kListWindowColor;
        item.leftIconCount = icon ? 1 : 0;
        item.leftIcons = icon;
        // The row takes whatever menu the fixture holds at this moment, so a test must set
        // itemMenu before adding the row.
        item.itemMenu = itemMenu;
        ListCommand command{listId, LIST_ITEM_ADD, reinterpret_cast<intptr_t>(&item)};
        return addCompPtr(LIST_ITEMS, &command);
    }
    // The coordinates are the list's own client pixels. Painting happens while messages are
    // pumped, so a test pumps before it reads.
    COLORREF pixel(int x, int y)
    {
        HDC dc = GetDC(listWindow());
        COLORREF color = GetPixel(dc, x, y);
        ReleaseDC(listWindow(), dc);
        return color;
    }
    // A solid 20 x 20 bitmap.
    HBITMAP solidBitmap(COLORREF color)
    {
        HDC screen = GetDC(nullptr);
        // The bitmap is made from the screen's context because a new memory context holds a
        // monochrome bitmap, and one compatible with it would lose the colour.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(color);
        RECT all{0, 0, 20, 20};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        // A bitmap can be selected into one context at a time, so it is released here before the
        // list draws with it. The caller deletes it.
        SelectObject(dc, old);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return bitmap;
    }

    HMODULE m_module = nullptr;
    AddCompPtrFn addCompPtr = nullptr;
    HWND parent = nullptr;
    HMENU itemMenu = nullptr;
    ListCreateRecord record{};
};

TEST_F(ListDll, ExportsNameTheComponent)
{
    EXPECT_STREQ(exportOf<GetDllTypeFn>("getDllType")(), "list");
    EXPECT_STREQ(exportOf<GetPrefNameFn>("getPrefName")(), "List Control");
    EXPECT_STREQ(exportOf<GetBuildTimeFn>("getBuildTime")(), "Jan 24 2001");
    EXPECT_EQ(exportOf<CreateFn>("create")(parent, nullptr), 1);
    EXPECT_EQ(exportOf<InitControlFn>("initControl")(0, parent), 0);
    EXPECT_EQ(addCompPtr(LIST_ITEMS, nullptr), -3);
}

TEST_F(ListDll, CreateMakesAChildWindowShownByTheRecord)
{
    record.visible = 0;
    int32_t listId = addCompPtr(LIST_CREATE, &record);
    ASSERT_NE(listWindow(), nullptr);
    testapi::WindowInfo info = testapi::windowInfo(listWindow());
    EXPECT_EQ(info.className, "Tessivar - List");
    EXPECT_EQ(info.text, "Tessivar - List");
    EXPECT_FALSE(info.visible);
    EXPECT_EQ(info.rect.right - info.rect.left, 200);
    // All other fields stay zero, including the rectangle, and the mask marks visibility alone.
    ListCreateRecord options{};
    options.visible = 1;
    options.optionMask = LIST_OPTION_VISIBLE;
    ListCommand command{listId, LIST_ITEM_OPTIONS, reinterpret_cast<intptr_t>(&options)};
    EXPECT_EQ(addCompPtr(LIST_ITEMS, &command), 0);
    EXPECT_TRUE(testapi::windowInfo(listWindow()).visible);
    ListCommand destroy{listId, 0, 0};
    EXPECT_EQ(addCompPtr(LIST_DESTROY, &destroy), 0);
    EXPECT_EQ(listWindow(), nullptr);
}

TEST_F(ListDll, RowsArePaintedWhereTheyBelong)
{
    HBITMAP red = solidBitmap(kRed);
    HBITMAP blue = solidBitmap(kBlue);
    RECT source{0, 0, 20, 20};
    IconSlot redSlot{1, &red, &source, {0, 0, 0}, 0};
    IconSlot blueSlot{1, &blue, &source, {0, 0, 0}, 0};
    int32_t listId = addCompPtr(LIST_CREATE, &record);
    // Without text the row takes its height from the 20-pixel icon, which makes the pixel
    // positions below independent of the font.
    addRow(listId, nullptr, &redSlot);
    addRow(listId, nullptr, &blueSlot);
    testapi::pumpMessages();
    // Rows of 20 pixels: red icon on row 0, blue on row 1, background below.
    EXPECT_EQ(pixel(5, 5), kRed);
    // The last pixel of the icon in both directions, just before row 1 begins at y 20.
    EXPECT_EQ(pixel(19, 19), kRed);
    EXPECT_EQ(pixel(5, 25), kBlue);
    EXPECT_EQ(pixel(25, 5), kBack);
    EXPECT_EQ(pixel(5, 45), kBack);
    // Hovering row 1 fills it across the width.
    testapi::mouseMove(10 + 100, 10 + 30);
    testapi::pumpMessages();
    EXPECT_EQ(pixel(100, 30), kHoverBack);
    // Row 0 was not hovered, so it must keep the plain background at the same x.
    EXPECT_EQ(pixel(100, 10), kBack);
    DeleteObject(red);
    DeleteObject(blue);
}

TEST_F(ListDll, TextIsDrawnInTheRowsColour)
{
    int32_t listId = addCompPtr(LIST_CREATE, &record);
    ListItem item{};
    item.text = const_cast<char*>("Hello there");
    item.parentId = -1;
    item.position = -1;
    item.id = -1;
    item.textColor = static_cast<int32_t>(kBlue);
    item.hoverTextColor = item.selectedTextColor = kListWindowColor;
    ListCommand command{listId, LIST_ITEM_ADD, reinterpret_cast<intptr_t>(&item)};
    addCompPtr(LIST_ITEMS, &command);
    testapi::pumpMessages();
    HDC dc = GetDC(listWindow());
    SIZE size{};
    GetTextExtentPoint32(dc, "Hello there", 11, &size);
    int inText = 0, belowText = 0;
    // The scan covers two text heights across the list's width and counts blue pixels in each
    // half. Some must be in the first and none in the second, so the text was drawn in the top
    // row.
    for (int y = 0; y < 2 * size.cy; ++y)
        for (int x = 0; x < 200; ++x)
            (y < size.cy ? inText : belowText) += GetPixel(dc, x, y) == kBlue;
    ReleaseDC(listWindow(), dc);
    EXPECT_GT(inText, 0);
    EXPECT_EQ(belowText, 0);
}

TEST_F(ListDll, HoveringACutRowShowsItsFullTextAsTheTip)
{
    // The tip waits for the pointer to rest, so the clock is taken over before the list is made
    // and moved on by hand.
    testapi::useVirtualClock();
    int32_t listId = addCompPtr(LIST_CREATE, &record);
    const std::string full = "A buddy whose name is far too long for a list two hundred pixels wide";
    addRow(listId, "Short", nullptr);
    int32_t cutId = addRow(listId, full.c_str(), nullptr);
    testapi::pumpMessages();
    HDC dc = GetDC(listWindow());
    SIZE size{};
    GetTextExtentPoint32(dc, full.c_str(), static_cast<int>(full.size()), &size);
    ReleaseDC(listWindow(), dc);
    // If the font made this text fit into 200 pixels, the row would not be cut and the rest would
    // prove nothing.
    ASSERT_GT(size.cx, 200) << "the row shows its text cut";
    EXPECT_FALSE(testapi::shownTooltip()) << "no tip before the pointer rests";
    // The second row (rows as high as their text) of the list at 10,10 on the parent.
    testapi::mouseMove(10 + 100, 10 + 30);
    testapi::pumpMessages();
    testapi::advanceClock(1000);
    testapi::pumpMessages();
    std::optional<testapi::ShownTooltip> tip = testapi::shownTooltip();
    // The tip is already copied, so the real clock is restored ahead of the assertion that can end
    // the test early.
    testapi::useRealClock();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text, full);
    EXPECT_EQ(tip->toolWindow, listWindow());
    // The tool's id is the row's id, which ties the tip to the row rather than to its position.
    EXPECT_EQ(tip->toolId, static_cast<UINT_PTR>(cutId));
    // The tool is the hovered row across the list's width.
    EXPECT_LE(tip->toolRect.top, 30);
    EXPECT_GT(tip->toolRect.bottom, 30);
    EXPECT_EQ(tip->toolRect.left, 0);
    EXPECT_EQ(tip->toolRect.right, 200);
}

TEST_F(ListDll, ContextMenuCommandsReachTheCallback)
{
    itemMenu = CreatePopupMenu();
    AppendMenu(itemMenu, MF_STRING, 4028, "Send Message");
    HBITMAP red = solidBitmap(kRed);
    RECT source{0, 0, 20, 20};
    IconSlot slot{1, &red, &source, {0, 0, 0}, 0};
    int32_t listId = addCompPtr(LIST_CREATE, &record);
    int32_t row = addRow(listId, "buddy", &slot);
    // The choice is queued before the click so that it is waiting when the menu opens.
    testapi::queuePopupMenuChoice(testapi::MenuChoice::byText("Send Message"));
    testapi::click(10 + 50, 10 + 5, testapi::MouseButton::Right);
    testapi::pumpMessages();
    std::vector<testapi::PopupMenuRecord> shown = testapi::shownPopupMenus();
    ASSERT_EQ(shown.size(), 1u);
    std::vector<std::string> texts;
    for (const testapi::PopupMenuItem& item : shown[0].items)
        texts.push_back(item.text);
    // The empty text is the separator between the row's own menu and the list's entries. "Scroll"
    // appears as one entry because its commands sit in a submenu.
    EXPECT_EQ(texts, (std::vector<std::string>{"Send Message", "", "Collapse &All", "E&xpand All", "Scroll"}));
    ASSERT_FALSE(g_reported.empty());
    EXPECT_EQ(g_reported.back().event, LIST_EVENT_MENU_COMMAND);
    EXPECT_EQ(g_reported.back().extra, 4028);
    // The value points at the pressed row's item and extra holds the chosen command.
    EXPECT_EQ(reinterpret_cast<const ListItem*>(g_reported.back().value)->id, row);
    DestroyMenu(itemMenu);
    DeleteObject(red);
}

TEST_F(ListDll, TimerAndWheelScrollTheWindow)
{
    testapi::useVirtualClock();
    HBITMAP red = solidBitmap(kRed);
    RECT source{0, 0, 20, 20};
    IconSlot slot{1, &red, &source, {0, 0, 0}, 0};
    int32_t listId = addCompPtr(LIST_CREATE, &record);
    // 25 rows of 20 make 500 pixels in a window of 100, which leaves ample room to scroll.
    for (int i = 0; i < 25; ++i)
        addRow(listId, nullptr, &slot);
    // Other events may arrive in between, so this searches backwards for the latest scroll
    // position. It gives -1 if there was none.
    auto lastScroll = [] {
        for (auto at = g_reported.rbegin(); at != g_reported.rend(); ++at)
            if (at->event == LIST_EVENT_SCROLLED)
                return at->value;
        return intptr_t{-1};
    };
    ListCommand start{listId, LIST_VIEW_SCROLL_START, 0};
    EXPECT_EQ(addCompPtr(LIST_VIEW, &start), -2);
    // The first step comes with the start command itself, before the clock has moved.
    EXPECT_EQ(lastScroll(), 1);
    testapi::advanceClock(50);
    testapi::pumpMessages();
    EXPECT_EQ(lastScroll(), 7);
    ListCommand stop{listId, LIST_VIEW_SCROLL_STOP, 0};
    EXPECT_EQ(addCompPtr(LIST_VIEW, &stop), -3);
    testapi::advanceClock(100);
    testapi::pumpMessages();
    // Another 100 milliseconds pass after the stop, and the position must not move.
    EXPECT_EQ(lastScroll(), 7);
    // Windows sends wheel messages to the window with the focus, so the list is clicked first.
    testapi::click(10 + 50, 10 + 50);
    testapi::mouseWheel(-120);
    // One notch down moves the list from 7 to 11.
    EXPECT_EQ(lastScroll(), 11);
    testapi::useRealClock();
    DeleteObject(red);
}

}  // namespace
