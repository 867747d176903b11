// logo.xml as a downloaded skin may hold it, read by the logo's reader
// revision into an animated logo whose frames then follow one another on
// the clock, paused and resumed, with speeds typed on its page.
#include <stddef.h>
#include <stdint.h>

#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

#include "fuzz_support.h"
#include "logo_window.h"
#include "testapi/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const HWND host = fuzz::hostWindow();
    static const bool virtualClock = (testapi::useVirtualClock(), true);
    (void)virtualClock;
    FuzzedDataProvider input(data, size);
    const int width = input.ConsumeIntegralInRange<int>(0, 700);
    const int height = input.ConsumeIntegralInRange<int>(0, 500);
    std::vector<uint16_t> steps;
    for (int i = 0, n = input.ConsumeIntegralInRange<int>(0, 12); i < n; ++i)
        steps.push_back(input.ConsumeIntegral<uint16_t>());
    fuzz::useDefaultSkinBitmaps();
    fuzz::writeScratchFile("logo.xml", input.ConsumeRemainingBytesAsString());

    {
        logo::LogoWindow logo;
        logo.setHost(host, nullptr);
        logo.setSkinDirectory((fuzz::scratchDirectory() + "/").c_str());
        logo.initialize();
        if (HWND window = logo.window()) {
            logo.moveTo(5, 418, 5 + width, 418 + height);
            for (uint16_t step : steps) {
                switch (step % 4) {
                case 0: logo.minimizeControl(true); break;
                case 1: logo.minimizeControl(false); break;
                default:
                    // Frames shown in turn: a tick's worth of time, then what fell due.
                    testapi::advanceClock(step / 4);
                    fuzz::pumpMessages();
                    break;
                }
                if (logo.frameCount() > 0 && (logo.currentFrame() < 0 || logo.currentFrame() >= logo.frameCount()))
                    __builtin_trap();
            }
            UpdateWindow(window);
        }
    }
    fuzz::pumpMessages();
    return 0;
}
