// The list component's exports: type "list", one global component record
// from load to unload.
#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "component_exports.h"
#include "list_component.h"
#include "list_test_hooks.h"
#include "win32_list_port.h"

namespace {

HINSTANCE g_module = nullptr;
// Built by the first call to component() and deleted on process detach, so the exports that go
// through component() work on one shared instance.
ListComponent* g_component = nullptr;

ListComponent& component()
{
    if (!g_component)
        g_component = new ListComponent([](ListWindow& list, const ListCreateRecord& record) {
            // g_module is read when a list is made, not when the component is built; DllMain sets
            // it on process attach, before either can happen.
            return std::make_unique<Win32ListPort>(list, record, g_module);
        });
    return *g_component;
}

void describeRow(const ListRow& row, int depth, std::string& text)
{
    const ListItem& item = *row.item;
    text.append(2 * depth, ' ');
    text += item.text ? item.text : "";
    for (int i = 0; i < item.leftIconCount; ++i)
        text += " <L" + std::to_string(item.leftIcons[i].state) + ">";
    for (int i = 0; i < item.rightIconCount; ++i)
        text += " <R" + std::to_string(item.rightIcons[i].state) + ">";
    if (item.textColor != kListWindowColor) {
        char colour[16];
        // A COLORREF keeps red in its lowest byte, so the three parts are taken out one by one:
        // 0x0000ff prints as " #ff0000", 8 characters plus the NUL.
        std::snprintf(colour, sizeof colour, " #%02x%02x%02x", GetRValue(item.textColor), GetGValue(item.textColor),
                      GetBValue(item.textColor));
        text += colour;
    }
    if (item.itemMenu)
        text += " +menu";
    text += '\n';
    for (const ListRow* child : row.children)
        describeRow(*child, depth + 1, text);
}

// Walks the shown rows from top, calling found with each row's top.
bool findShownRow(const ListRow& row, int& top, const char* text, RECT& rect, int width)
{
    // A row without text is passed over, even when the text sought is empty.
    if (row.item->text && std::strcmp(row.item->text, text) == 0) {
        rect = RECT{0, top, width, top + row.ownHeight};
        return true;
    }
    // top is one running value for the whole walk, passed by reference: a row of height 20 at top
    // -5 leaves 15 for whatever is shown next, be it a child or a sibling.
    top += row.ownHeight;
    // Children of a collapsed row take no space, so top moves past the row's own height only.
    if (!row.item->expanded)
        return false;
    for (const ListRow* child : row.children) {
        if (findShownRow(*child, top, text, rect, width))
            return true;
    }
    return false;
}

}  // namespace

extern "C" {

int32_t listTestRowRect(HWND listWindow, const char* text, RECT* rect)
{
    ListWindow* list = component().findByHandle(listWindow);
    if (!list || !text || !rect)
        return 0;
    RECT client{};
    GetClientRect(listWindow, &client);
    // The first visible row starts above the client area by its hidden part: with hidden at 5 its
    // top is -5.
    int top = -list->scroll().hidden;
    const auto& rows = list->rows();
    // firstVisible can fall below 0, as normalise steps it down when it lies outside the rows.
    // Without the clamp the cast to size_t would give a huge index and the loop would look at no
    // row.
    for (size_t i = static_cast<size_t>(std::max(list->scroll().firstVisible, 0)); i < rows.size(); ++i) {
        if (findShownRow(*rows[i], top, text, *rect, client.right))
            return 1;
    }
    return 0;
}

int32_t listTestRows(HWND listWindow, char* buffer, int32_t size)
{
    std::string text;
    if (ListWindow* list = component().findByHandle(listWindow)) {
        for (const ListRow* row : list->rows())
            describeRow(*row, 0, text);
    }
    if (buffer && size > 0) {
        // One byte is kept for the NUL: with size 5 and a text of 12 characters, 4 are copied and
        // 12 is returned, so a result of size or more tells the caller that the text was cut.
        const size_t copied = std::min(text.size(), static_cast<size_t>(size) - 1);
        std::memcpy(buffer, text.data(), copied);
        buffer[copied] = '\0';
    }
    return static_cast<int32_t>(text.size());
}

int32_t listTestRowCount(HWND listWindow)
{
    ListWindow* list = component().findByHandle(listWindow);
    return list ? static_cast<int32_t>(list->rowCount()) : 0;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
    } else if (reason == DLL_PROCESS_DETACH) {
        // Clearing the pointer after the delete keeps component() from handing out the deleted
        // object.
        delete g_component;
        g_component = nullptr;
    }
    return TRUE;
}

const char* getDllType(void)
{
    return "list";
}

const char* getPrefName(void)
{
    return "List Control";
}

const char* getBuildTime(void)
{
    return "Jan 24 2001";
}

int32_t create(HWND hostWindow, HINSTANCE hostInstance)
{
    component().hostWindow = hostWindow;
    component().hostInstance = hostInstance;
    return 1;
}

INT_PTR initControl(int32_t, HWND)
{
    return 0;
}

void setConstraints(int32_t, RECT*)
{
}

void unload(void)
{
}

int32_t addCompPtr(int32_t code, void* record)
{
    return component().addCompPtr(code, record);
}

}  // extern "C"

// The exports are looked up by name, where a wrong signature would go unnoticed until the call;
// these checks turn a mismatch with the declared function types into a compile error.
static_assert(std::is_same_v<decltype(&getDllType), GetDllTypeFn>);
static_assert(std::is_same_v<decltype(&getPrefName), GetPrefNameFn>);
static_assert(std::is_same_v<decltype(&getBuildTime), GetBuildTimeFn>);
static_assert(std::is_same_v<decltype(&create), CreateFn>);
static_assert(std::is_same_v<decltype(&initControl), InitControlFn>);
static_assert(std::is_same_v<decltype(&setConstraints), SetConstraintsFn>);
static_assert(std::is_same_v<decltype(&unload), UnloadFn>);
static_assert(std::is_same_v<decltype(&addCompPtr), AddCompPtrFn>);
static_assert(std::is_same_v<decltype(&listTestRows), ListTestRowsFn>);
static_assert(std::is_same_v<decltype(&listTestRowRect), ListTestRowRectFn>);
static_assert(std::is_same_v<decltype(&listTestRowCount), ListTestRowCountFn>);
