// toolbar.xml as a downloaded skin may hold it, read by the toolbar's own
// reader into a toolbar window that is then hovered, pressed and painted
// where the input says, as a person would use it.
#include <stddef.h>
#include <stdint.h>

#include <commctrl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

#include "fuzz_support.h"
#include "toolbar_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const HWND host = fuzz::hostWindow();
    FuzzedDataProvider input(data, size);
    const int width = input.ConsumeIntegralInRange<int>(0, 700);
    std::vector<uint16_t> points;
    for (int i = 0, n = input.ConsumeIntegralInRange<int>(0, 12); i < n; ++i)
        points.push_back(input.ConsumeIntegral<uint16_t>());
    fuzz::useDefaultSkinBitmaps();
    fuzz::writeScratchFile("toolbar.xml", input.ConsumeRemainingBytesAsString());

    {
        toolbar::ToolbarWindow toolbar;
        toolbar.setHost(host, nullptr);
        toolbar.setSkinDirectory((fuzz::scratchDirectory() + "/").c_str());
        toolbar.moveTo(130, 420, 130 + width, 448);
        toolbar.initialize();
        if (HWND window = toolbar.window()) {
            for (size_t i = 0; i < points.size(); ++i) {
                const LPARAM at = MAKELPARAM(points[i], 10);
                SendMessage(window, WM_MOUSEMOVE, 0, at);
                if (i % 3 == 1) SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
                if (i % 3 == 2) SendMessage(window, WM_LBUTTONUP, 0, at);
                NMTTDISPINFO tip{};
                tip.hdr.code = TTN_NEEDTEXT;
                SendMessage(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
            }
            SendMessage(window, WM_MOUSELEAVE, 0, 0);
            fuzz::pumpMessages();
        }
    }
    fuzz::pumpMessages();
    return 0;
}
