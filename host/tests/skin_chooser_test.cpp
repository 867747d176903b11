// The skin chooser as the first start meets it, and desc.txt read safely.
#include "program_fixture.h"
#include "resource_ids.h"
#include "skin_description.h"
#include "testapi/dialogs.h"
#include "testapi/gdi.h"

namespace {

using namespace program_fixture;

// A pixel of the window's client area as the screen shows it.
COLORREF clientPixel(HWND window, int x, int y) {
    // Converts in place, because screenPixel is asked for screen coordinates while the tests name
    // points relative to the dialog's client area.
    POINT at{x, y};
    ClientToScreen(window, &at);
    return testapi::screenPixel(at.x, at.y);
}

// LB_GETTEXT takes no buffer size, so the 512 bytes must hold the longest item and its terminator.
// An index outside the list writes nothing, and the zeroed buffer then gives an empty string.
std::string itemText(HWND dialog, int id, int index) {
    char text[512] = {};
    SendDlgItemMessage(dialog, id, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

std::string controlText(HWND dialog, int id) {
    char text[512] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

constexpr COLORREF kRed = RGB(220, 40, 40);
constexpr COLORREF kBlue = RGB(40, 60, 220);

// Moving the clock only makes timers due. Pumping afterwards delivers them, so a pixel read after
// this call shows what the timers drew.
void advance(uint64_t ms) {
    testapi::advanceClock(ms);
    testapi::pumpMessages();
}

TEST(SkinChooser, TheFirstStartChoosesASkinWatchingItsPreview) {
    ProgramDir program(kStandard);
    program.listEngine();
    program.addFixtureSkin("Aurora");
    program.addFixtureSkin("Broken");
    fs::create_directories(program.root / "users" / "default");
    WritePrivateProfileString("Connection", "ShowOnStartup", "no", program.tessivarIni().c_str());
    WritePrivateProfileString("General", "First Time", "yes", program.tessivarIni().c_str());

    // The dialog handler fills these by reference while run() shows the chooser. They are compared
    // only after run() has returned, when the dialog is closed.
    std::vector<std::string> listed;
    std::vector<COLORREF> previews;
    std::string auroraText, defaultText, brokenText;
    COLORREF noDescription = 0, failedFrame = 0;
    size_t boxesBeforeOk = 0;
    testapi::answerNextDialog([&](HWND dialog) {
        // The returned object is kept until the handler ends. The frame checks need it, as they
        // depend on steps of a single millisecond.
        auto clock = program.holdClock();
        int count = static_cast<int>(SendDlgItemMessage(dialog, IDC_SKIN_LIST, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) listed.push_back(itemText(dialog, IDC_SKIN_LIST, i));

        // OK with nothing chosen only asks for a choice.
        testapi::queueMessageBoxAnswer(IDOK);
        // The answer is queued before this click because the box appears while the click is
        // handled. The count is taken straight after it, which ties the box to this click and not
        // to a later one.
        testapi::clickButton(dialog, IDOK);
        boxesBeforeOk = testapi::shownMessageBoxes().size();

        testapi::pickItem(dialog, IDC_SKIN_LIST, "Aurora Blue");
        testapi::pumpMessages();
        auroraText = controlText(dialog, IDC_SKIN_DESCRIPTION);
        saveScreenSnapshot("skin_chooser");
        // The red frame shows for 100 ms, then the blue one for 900 ms.
        previews.push_back(clientPixel(dialog, 264, 114));
        // Samples both sides of each switch: red at 0 and 99 ms, blue at 100 and 999 ms, and red
        // again at 1000 ms, where the preview starts over.
        for (uint64_t step : {99, 1, 899, 1}) {
            advance(step);
            previews.push_back(clientPixel(dialog, 264, 114));
        }

        testapi::pickItem(dialog, IDC_SKIN_LIST, "Default");
        testapi::pumpMessages();
        defaultText = controlText(dialog, IDC_SKIN_DESCRIPTION);
        noDescription = clientPixel(dialog, 264, 114);
        saveScreenSnapshot("skin_chooser_no_description");
        // A still picture starts no timer: nothing changes as time passes.
        advance(5000);

        // Picked by position, since the listed name of this skin is a long run of one letter.
        // Index 1 is the entry checked below as listed[1].
        testapi::pickItem(dialog, IDC_SKIN_LIST, 1);
        testapi::pumpMessages();
        brokenText = controlText(dialog, IDC_SKIN_DESCRIPTION);
        advance(40);
        failedFrame = clientPixel(dialog, 264, 114);
        saveScreenSnapshot("skin_chooser_broken");

        // Goes back to the first skin, so the saved setting must come from the choice at OK and
        // not from the skin looked at last.
        testapi::pickItem(dialog, IDC_SKIN_LIST, "Aurora Blue");
        testapi::clickButton(dialog, IDOK);
    });
    EXPECT_EQ(program.run(""), 0);

    // An assertion and not an expectation, because the next lines index the vector. The same holds
    // for the box count further down.
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0], "Aurora Blue");
    EXPECT_EQ(listed[1], std::string(kSkinDescriptionLineLimit, 'B')) << "a name over the limit is cut, not spilled";
    EXPECT_EQ(listed[2], "Default") << "a skin without desc.txt is listed by its directory";
    ASSERT_GE(boxesBeforeOk, 1u);
    EXPECT_EQ(testapi::shownMessageBoxes()[0].text, "A skin must be selected in order to run Tessivar.");
    EXPECT_EQ(testapi::shownMessageBoxes()[0].caption, "Error: Please select a skin.");

    EXPECT_EQ(auroraText, "A skin with a red and a blue preview frame.");
    EXPECT_EQ(previews, (std::vector<COLORREF>{kRed, kRed, kBlue, kBlue, kRed}));
    EXPECT_EQ(defaultText, "No description found.");
    EXPECT_EQ(brokenText, "Its count and its frames are wrong.");
    // The stand-in pictures: 165 for no description, 164 for a frame that did not load.
    EXPECT_NE(noDescription, failedFrame);
    // Comparing with both frame colours also shows that no pixel of the skin picked before was
    // left on the screen.
    for (COLORREF seen : {noDescription, failedFrame}) {
        EXPECT_NE(seen, kRed);
        EXPECT_NE(seen, kBlue);
    }
    // The setting holds the skin's directory with a closing backslash, not the name "Aurora Blue"
    // under which it was listed.
    EXPECT_EQ(program.read(program.tessivarIni(), "General", "skin"), program.dir + "skins\\Aurora\\");
}

TEST(SkinChooser, CancellingItEndsTheProgramWithMinusOne) {
    ProgramDir program(kStandard);
    testapi::answerNextDialog([](HWND dialog) { testapi::clickButton(dialog, IDCANCEL); });
    // Cancelling leads to one message box, and its answer has to wait in the queue before the
    // program runs.
    testapi::queueMessageBoxAnswer(IDOK);
    HostStart start;
    start.programDir = program.dir;
    EXPECT_EQ(runTessivar(start, program.services), -1);
    auto boxes = testapi::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No skins found, exiting.");
    EXPECT_EQ(boxes[0].caption, "Please reinstall");
    EXPECT_EQ(program.read(program.tessivarIni(), "General", "skin"), "<none>");
    // Nothing was recorded, so the start ended before any component was called.
    EXPECT_TRUE(recorderLines().empty());
    EXPECT_TRUE(fs::is_directory(program.root / "users" / "global"));
    EXPECT_TRUE(fs::is_directory(program.root / "users" / "default"));
}

TEST(SkinDescription, ReadsItsLinesWithinTheirLimits) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<std::string, int>> frames;  // path, ms
    };
    const std::string dir = "c:\\skins\\x";
    // A text holds the name, the description, the count, then a path and a time for each frame. In
    // "count beyond the pairs present" the count 7 is not believed: a.bmp gets its 10 ms raised to
    // 20, and b.bmp has no time line and is dropped. A name leading out keeps its frame and its
    // time but loses its path. In "huge count" the 200 empty lines could fill 100 pairs, and the
    // frame limit stops them earlier or there.
    const Case cases[] = {
        {"plain", "N\nD\n2\na.bmp\n100\nb.bmp\n900\n", {{dir + "\\a.bmp", 100}, {dir + "\\b.bmp", 900}}},
        {"crlf and no final newline", "N\r\nD\r\n1\r\na.bmp\r\n250", {{dir + "\\a.bmp", 250}}},
        {"count beyond the pairs present", "N\nD\n7\na.bmp\n10\nb.bmp", {{dir + "\\a.bmp", 20}}},
        {"negative count", "N\nD\n-3\na.bmp\n100\n", {}},
        {"count not a number", "N\nD\nmany\na.bmp\n100\n", {}},
        {"huge count", "N\nD\n99999999999999999999\n" + std::string(200, '\n'), std::vector<std::pair<std::string, int>>(
                                                                             kMaxSkinPreviewFrames, {dir + "\\", 20})},
        {"names leading out", "N\nD\n3\n..\\x.bmp\n100\nc:\\x.bmp\n100\n\\x.bmp\n100\n",
         {{"", 100}, {"", 100}, {"", 100}}},
        {"zero and negative times", "N\nD\n2\na.bmp\n0\nb.bmp\n-40\n", {{dir + "\\a.bmp", 20}, {dir + "\\b.bmp", 20}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SkinDescriptionFile parsed = parseSkinDescription(c.text, dir);
        // Flattened to pairs, which compare directly with the expected table.
        std::vector<std::pair<std::string, int>> frames;
        for (const SkinPreviewFrame& frame : parsed.frames) frames.emplace_back(frame.bitmapPath, frame.milliseconds);
        EXPECT_EQ(frames, c.frames) << c.name;
        // Empty text has no first line, so there is no name to compare.
        if (!c.text.empty()) {
            EXPECT_EQ(parsed.name, "N") << c.name;
        }
    }
    // The excess of a cut line is dropped. The description therefore starts with the second line
    // and not with the rest of the 1000 letters.
    SkinDescriptionFile longLines = parseSkinDescription(std::string(1000, 'x') + "\n" + std::string(300, 'y'), dir);
    EXPECT_EQ(longLines.name, std::string(kSkinDescriptionLineLimit, 'x'));
    EXPECT_EQ(longLines.description, std::string(kSkinDescriptionLineLimit, 'y'));
}

}  // namespace
