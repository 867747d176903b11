// menu.xml as a downloaded skin may hold it, read by the menu's reader
// revision into a menu bar that is then opened, walked with the keys and
// the mouse and painted where the input says, as a person would use it.
#include <stddef.h>
#include <stdint.h>

#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

#include "fuzz_support.h"
#include "menu_bar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const HWND host = fuzz::hostWindow();
    static const char kKeys[] = {'F', 'T', 'D', 'H', 'x'};
    static const WPARAM kArrows[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_RETURN};
    FuzzedDataProvider input(data, size);
    const std::vector<fuzz::InputStep> steps = fuzz::consumeSteps(input, 16);
    fuzz::useDefaultSkinBitmaps();
    fuzz::writeScratchFile("menu.xml", input.ConsumeRemainingBytesAsString());

    {
        menu::MenuBar bar;
        bar.setHost(host, nullptr);
        bar.setSkinDirectory((fuzz::scratchDirectory() + "/").c_str());
        bar.moveTo(12, 12, 429, 40);
        bar.initialize();
        if (HWND window = bar.window()) {
            for (const fuzz::InputStep& step : steps) {
                const LPARAM at = MAKELPARAM(step.x, step.y);
                switch (step.kind % 7) {
                case 0: bar.openByKey(kKeys[step.x % std::size(kKeys)]); break;
                case 1: SendMessage(window, WM_MOUSEMOVE, 0, at); break;
                case 2: SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, at); break;
                case 3: SendMessage(window, WM_LBUTTONUP, 0, at); break;
                case 4:
                    SendMessage(window, WM_KEYDOWN, kArrows[step.x % std::size(kArrows)], 0);
                    SendMessage(window, WM_KEYUP, kArrows[step.x % std::size(kArrows)], 0);
                    break;
                case 5: SendMessage(window, WM_CHAR, step.x & 0xFF, 0); break;
                case 6: SendMessage(window, WM_KILLFOCUS, 0, 0); break;
                }
                UpdateWindow(window);
            }
            fuzz::pumpMessages();
        }
    }
    fuzz::pumpMessages();
    return 0;
}
