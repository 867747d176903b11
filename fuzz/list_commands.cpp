// Sequences of tree-list commands, as a client may send them in any order
// and with any values, mixed with the mouse, wheel, timer and paint messages
// a person causes: list.dll itself, with its real windows.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

#include "component_exports.h"
#include "fuzz_support.h"
#include "route_list.h"

namespace {

// The input bytes become a sequence of commands to the list library, all sent through the one
// exported function addCompPtr. The loaded library, its parent window and the bitmaps are made
// once and shared by every run, while a Session holds what belongs to a single input. Each run
// creates a list, keeps its id, draws commands until the bytes are used up and then destroys the
// list. Ids answered by add commands feed later changes, removals and parent links, so the order
// of commands matters.
struct List {
    HWND parent = nullptr;
    AddCompPtrFn addCompPtr = nullptr;
    HBITMAP images[3] = {};
    // The bitmaps are 8, 16 and 24 wide and 8 high, so the first two rectangles fit while the
    // third starts at -4 and runs to 40, past every edge but the top.
    RECT sourceRects[3] = {{0, 0, 8, 8}, {0, 0, 16, 4}, {-4, 2, 40, 40}};
};

// Reads what every event points at, so a stale item shows at once.
void onEvent(HWND, int32_t, int32_t event, INT_PTR value, INT_PTR) {
    // Only for these four events is value read as an item pointer, and zero is skipped before the
    // cast.
    if ((event == LIST_EVENT_ITEM_ADDED || event == LIST_EVENT_PRESSED || event == LIST_EVENT_DOUBLE_CLICK ||
         event == LIST_EVENT_MENU_COMMAND) &&
        value) {
        const ListItem* item = reinterpret_cast<const ListItem*>(value);
        if (item->text) (void)strlen(item->text);
    }
}

List& list() {
    // The lambda runs on the first call only. The object is never freed, so its handles stay valid
    // for all later inputs.
    static List* loaded = [] {
        fuzz::scratchDirectory();
        auto* made = new List;
        HMODULE module = LoadLibrary(LIST_DLL);
        if (!module) abort();
        made->addCompPtr = reinterpret_cast<AddCompPtrFn>(reinterpret_cast<void*>(GetProcAddress(module, "addCompPtr")));
        WNDCLASS parentClass{};
        parentClass.lpfnWndProc = DefWindowProc;
        parentClass.lpszClassName = "FuzzListParent";
        RegisterClass(&parentClass);
        // The parent is visible because a child of a hidden window would not be painted.
        made->parent = CreateWindowEx(0, "FuzzListParent", "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                      nullptr, nullptr, nullptr);
        HDC screen = GetDC(nullptr);
        // The screen's DC gives colour bitmaps; a fresh memory DC would give monochrome ones.
        for (int i = 0; i < 3; ++i) made->images[i] = CreateCompatibleBitmap(screen, 8 + 8 * i, 8);
        ReleaseDC(nullptr, screen);
        if (auto create = reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(module, "create"))))
            create(made->parent, nullptr);
        return made;
    }();
    return *loaded;
}

struct Session {
    explicit Session(FuzzedDataProvider& provider) : input(provider) {}

    FuzzedDataProvider& input;
    int32_t listId = -1;
    std::vector<int32_t> ids;  // every id the list gave, removed ones too
    // Item texts point into these strings. A push_back may move them, so a pointer from item() has
    // to be used before item() is called again.
    std::vector<std::string> texts;

    // Gives an arbitrary number when no id is known, and otherwise one time in eight. The empty
    // test comes first, which keeps size() - 1 from wrapping below. With the input used up the
    // draw is 0 and the answer is -3.
    int32_t someId() {
        if (ids.empty() || input.ConsumeIntegralInRange(0, 7) == 0) return input.ConsumeIntegralInRange(-3, 40);
        return ids[input.ConsumeIntegralInRange<size_t>(0, ids.size() - 1)];
    }
    // About one command in sixteen is addressed to some other id than the session's list. The
    // record lives only for the call.
    int command(int32_t code, int32_t sub, INT_PTR arg) {
        ListCommand command{input.ConsumeIntegralInRange(0, 15) == 0 ? someId() : listId, sub, arg};
        return list().addCompPtr(code, &command);
    }
    std::vector<IconSlot> icons() {
        std::vector<IconSlot> slots(input.ConsumeIntegralInRange<size_t>(0, 3));
        for (IconSlot& slot : slots) {
            // At most 3, the length of both shared arrays. The state is drawn separately, so one
            // image may come with state 3 or -2.
            slot.imageCount = input.ConsumeIntegralInRange(0, 3);
            slot.images = list().images;
            slot.sourceRects = list().sourceRects;
            slot.state = input.ConsumeIntegralInRange(-2, 3);
        }
        return slots;
    }
    // Icon slots on both sides; the vectors must outlive the command.
    void setIcons(ListItem& item, std::vector<IconSlot>& left, std::vector<IconSlot>& right) {
        left = icons();
        right = icons();
        item.leftIconCount = static_cast<int32_t>(left.size());
        // An empty vector's data() need not be null, so a count of 0 is paired with null
        // explicitly.
        item.leftIcons = left.empty() ? nullptr : left.data();
        item.rightIconCount = static_cast<int32_t>(right.size());
        item.rightIcons = right.empty() ? nullptr : right.data();
    }
    ListItem item() {
        ListItem item{};
        texts.push_back(input.ConsumeRandomLengthString(80));
        item.text = input.ConsumeBool() ? texts.back().data() : nullptr;
        item.parentId = input.ConsumeBool() ? -1 : someId();
        item.position = input.ConsumeIntegralInRange(0, 3) == 0 ? someId() : input.ConsumeIntegralInRange(-3, -1);
        // A new item has no id yet: addItem takes it from the command's answer, and changeItem
        // overwrites this field.
        item.id = -1;
        item.isGroup = input.ConsumeBool();
        item.textColor = item.hoverTextColor = item.selectedTextColor = input.ConsumeIntegralInRange(-1, 0xFFFFFF);
        item.expanded = input.ConsumeBool();
        return item;
    }
    void addItem() {
        ListItem added = item();
        std::vector<IconSlot> left, right;
        setIcons(added, left, right);
        int id = command(LIST_ITEMS, LIST_ITEM_ADD, reinterpret_cast<INT_PTR>(&added));
        // Zero counts as a valid id; negative answers are not kept.
        if (id >= 0) ids.push_back(id);
    }
    void changeItem() {
        static const uint64_t fields[] = {kListFieldHoverTextColor, kListFieldSelectedTextColor, kListFieldTextColor,
                                          kListFieldText, kListFieldExpanded, kListFieldItemMenu};
        static const uint64_t structures[] = {kListStructureLeftIconState, kListStructureRightIconState,
                                              kListStructureParent};
        ListItem change = item();
        change.id = someId();
        // Each bit is drawn on its own, so a change may name no field, several or all of them.
        for (uint64_t bit : fields)
            if (input.ConsumeBool()) change.fieldMask |= bit;
        for (uint64_t bit : structures)
            if (input.ConsumeBool()) change.structureMask |= bit;
        if (input.ConsumeBool()) change.position = kListIconStateChange;
        std::vector<IconSlot> left, right;
        setIcons(change, left, right);
        // In an icon-state change a count names the slot to change; the caller's
        // array holds that slot, as the contract asks.
        if (input.ConsumeBool()) {
            change.leftIconCount = input.ConsumeIntegralInRange(-1, 4);
            change.rightIconCount = input.ConsumeIntegralInRange(-1, 4);
            // A count of 2 names index 2 and needs three slots; -1 asks for none. Taking the
            // larger size keeps slots already filled.
            left.resize(std::max<size_t>(left.size(), static_cast<size_t>(change.leftIconCount + 1)));
            right.resize(std::max<size_t>(right.size(), static_cast<size_t>(change.rightIconCount + 1)));
            // The resize may have moved the slots, so the pointers are taken again.
            change.leftIcons = left.data();
            change.rightIcons = right.data();
        }
        command(LIST_ITEMS, LIST_ITEM_CHANGE, reinterpret_cast<INT_PTR>(&change));
    }
    void options() {
        ListCreateRecord record{};
        // The edges are independent, so the right may lie left of the left, as with 300 and -50.
        record.rect = RECT{input.ConsumeIntegralInRange(-50, 300), input.ConsumeIntegralInRange(-50, 300),
                           input.ConsumeIntegralInRange(-50, 400), input.ConsumeIntegralInRange(-50, 400)};
        record.visible = input.ConsumeBool();
        record.optionMask = input.ConsumeIntegralInRange(0, 0x111);
        command(LIST_ITEMS, LIST_ITEM_OPTIONS, reinterpret_cast<INT_PTR>(&record));
    }
    void mouse() {
        static const UINT messages[] = {WM_LBUTTONDOWN, WM_LBUTTONUP,  WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                                        WM_RBUTTONUP,   WM_MBUTTONDOWN, WM_MBUTTONUP,     WM_MOUSEMOVE,
                                        WM_MOUSEWHEEL,  WM_TIMER,       WM_PAINT};
        // Looked up each time, since the list's window may not exist; then nothing is sent.
        HWND window = GetDlgItem(list().parent, 5005);
        if (!window) return;
        UINT message = input.PickValueInArray(messages);
        LPARAM point = MAKELPARAM(input.ConsumeIntegralInRange(-20, 320), input.ConsumeIntegralInRange(-20, 320));
        // The wheel distance sits in the high word, up to three notches of 120 either way.
        WPARAM wParam = message == WM_MOUSEWHEEL ? MAKEWPARAM(0, input.ConsumeIntegralInRange(-360, 360))
                        : message == WM_TIMER    ? 1000
                                                 : 0;
        // Invalidating first gives the paint a region to draw; a bare WM_PAINT could find none.
        if (message == WM_PAINT)
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        else
            SendMessage(window, message, wParam, point);
        fuzz::pumpMessages();
    }
};

}  // namespace

// The library and its parent window are set up before any input runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    list();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    ListCreateRecord create{};
    create.rect = RECT{10, 10, 210, 160};
    create.parent = list().parent;
    create.backColor = RGB(255, 255, 255);
    create.hoverBackColor = RGB(0, 200, 0);
    create.indent = input.ConsumeIntegralInRange(0, 40);
    create.groupBoxes = input.ConsumeBool();
    create.selectOnClick = input.ConsumeBool();
    create.sortItems = input.ConsumeBool();
    create.sortGroups = input.ConsumeBool();
    create.visible = 1;
    create.callback = &onEvent;
    Session session(input);
    session.listId = list().addCompPtr(LIST_CREATE, &create);
    // The draw below takes at least one byte each time round, so the loop ends.
    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 8)) {
        case 0:
        case 1: session.addItem(); break;
        case 2: session.changeItem(); break;
        case 3: {
            int32_t id = session.someId();
            session.command(LIST_ITEMS, LIST_ITEM_REMOVE, reinterpret_cast<INT_PTR>(&id));
            break;
        }
        case 4: session.options(); break;
        case 5: session.command(LIST_QUERY, input.ConsumeIntegralInRange(-1, 2), 0); break;
        case 6:
            session.command(LIST_VIEW, input.ConsumeIntegralInRange(-1, 4), input.ConsumeIntegralInRange(-100, 5000));
            break;
        default: session.mouse(); break;
        }
    }
    ListCommand destroy{session.listId, 0, 0};
    // Sent directly, because command() with no input left would address id -3 and leave this list
    // alive for the next run.
    list().addCompPtr(LIST_DESTROY, &destroy);
    fuzz::pumpMessages();
    return 0;
}
