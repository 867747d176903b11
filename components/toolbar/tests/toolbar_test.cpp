// The toolbar in the real host: a hovered button lit from the "mouseover"
// strip and a pressed one from "push", a click sending the button's tip to
// the host, its tooltip, and skins with missing images or none at all; its
// own skin reader as a table; its skin information page.
#include <filesystem>
#include <fstream>

#include "component_exports.h"
#include "main_window_fixture.h"
#include "testapi/comctl.h"
#include "toolbar_skin.h"

namespace {

using namespace main_window;

// It is also the height of one strip in toolbar.bmp: flat is at rows 0 to 27, mouseover at 28 to
// 55 and push at 56 to 83. A sample therefore expects row * kCell plus its height within the
// button.
constexpr int kCell = 28;  // the default skin's buttons

// The Part's three buttons at 0-30, 30-62 and 62-90, cut from the default strips.
const char* const kThreeButtons =
    R"(<toolbar><bitmap name="toolbar" file="toolbar.bmp"/><component name="toolbar">
       <background source="toolbar" name="flat"><rect left="0" right="280" top="0" bottom="28"/></background>
       <background source="toolbar" name="mouseover"><rect left="0" right="280" top="28" bottom="56"/></background>
       %PUSH%
       <control name="buttons">
         <button name="one" tip="Buddy List" left="0" right="30" top="0" bottom="28"/>
         <button name="two" tip="Private Message" left="30" right="62" top="0" bottom="28"/>
         <button name="three" tip="Help" left="62" right="90" top="0" bottom="28"/>
       </control></component></toolbar>)";
// Takes the place of %PUSH% in kThreeButtons when a skin is to have a pressed image.
const char* const kPush = R"(<background source="toolbar" name="push"><rect left="0" right="280" top="56" bottom="84"/></background>)";

// Replaces the default skin's toolbar.xml in the program's own directory. The tests call it before
// program.run, so that the host starts with this file. Without withPush the marker is simply
// removed, leaving a skin that has no "push" background.
void writeToolbarSkin(const MainWindowProgram& program, bool withPush) {
    std::string text = kThreeButtons;
    // The 6 is the length of "%PUSH%"; the two must change together.
    text.replace(text.find("%PUSH%"), 6, withPush ? kPush : "");
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // function returns.
    std::ofstream(program.root / "skins" / "Default" / "toolbar.xml", std::ios::trunc) << text;
}

// Turns x positions within the toolbar into screen positions. The info is taken once, so it holds
// only while the window stays where it was found.
struct Toolbar {
    testapi::WindowInfo info;
    POINT at(int x) const { return POINT{info.rect.left + x, info.rect.top + 10}; }
    // Samples 5 rows down, which is why the expected colours are read at row * kCell + 5 of the
    // strips. The pointer goes 10 rows down instead, so it does not rest on the sampled pixel.
    COLORREF pixel(int x) const { return testapi::screenPixel(info.rect.left + x, info.rect.top + 5); }
    void moveTo(int x) const {
        const POINT point = at(x);
        testapi::mouseMove(point.x, point.y);
    }
};

bool logged(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Samples and recorded lines are gathered on the window's thread and compared once the host has
// ended.
TEST(Toolbar, AHoveredButtonLightsItsSpanAndAClickSendsItsTip) {
    MainWindowProgram program;
    writeToolbarSkin(program, true);
    SkinImage strips(program.skinFile("toolbar.bmp"));
    struct Sample {
        int x;
        COLORREF seen, expected;
        const char* what;
    };
    std::vector<Sample> samples;
    Lines sent, draggedOff, rightOfTheLast;
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            Toolbar toolbar{childOfClass(main, "toolbar for tessivar")};
            toolbar.moveTo(45);  // the second button, 30 to 62
            // A button owns its left column but not its right one: for the span 30 to 62, columns
            // 30 and 61 are lit while 29 and 62 stay flat. Row 0 is the flat strip and row 1 the
            // mouseover strip.
            for (auto [x, row, what] : {std::tuple{29, 0, "left of it, flat"}, {30, 1, "its first column, lit"},
                                        {61, 1, "its last column, lit"}, {62, 0, "right of it, flat"}})
                samples.push_back({x, toolbar.pixel(x), strips.pixel(x, row * kCell + 5), what});
            testapi::mouseDown();
            // Row 2 * 28 + 5 = 61 lies in the push strip.
            samples.push_back({40, toolbar.pixel(40), strips.pixel(40, 2 * kCell + 5), "pressed: pushed"});
            saveScreenSnapshot("toolbar_pressed");
            // Cleared after the press and before the release, so what is found in sent was caused
            // by letting the button go.
            recorderClear();
            testapi::mouseUp();
            sent = recorderLines();

            // Pressed, dragged off the window and released: nothing is sent.
            advance(1000);
            toolbar.moveTo(10);
            testapi::mouseDown();
            // 100 pixels above the window's top edge, well outside the toolbar, with the mouse
            // button still down.
            testapi::mouseMove(toolbar.info.rect.left + 10, toolbar.info.rect.top - 100);
            recorderClear();
            testapi::mouseUp();
            draggedOff = recorderLines();

            // Right of the last button nothing lights, and a click sends nothing.
            advance(1000);
            toolbar.moveTo(95);
            // The pointer is at 95, past the last button's right edge at 90. Sampling 70, inside
            // that button, shows that it is not lit for a pointer beyond it.
            samples.push_back({70, toolbar.pixel(70), strips.pixel(70, 5), "nothing lit right of the buttons"});
            recorderClear();
            testapi::mouseDown();
            testapi::mouseUp();
            rightOfTheLast = recorderLines();

            // Leaving the toolbar leaves no button lit.
            toolbar.moveTo(10);
            testapi::mouseMove(toolbar.info.rect.left + 10, toolbar.info.rect.top - 100);
            // Column 10 was under the pointer just before, so a flat colour here means the toolbar
            // repainted when the pointer left.
            samples.push_back({10, toolbar.pixel(10), strips.pixel(10, 5), "left: flat again"});
        });
    }), 0);
    for (const Sample& sample : samples) EXPECT_EQ(sample.seen, sample.expected) << sample.what;
    // The button's name in the skin is "two"; the tip is what decides the command, so changing a
    // tip in a skin changes what its button does.
    EXPECT_TRUE(logged(sent, "talk.addCompPtr(1,0)")) << "\"Private Message\" reached the host, which asks talk";
    EXPECT_TRUE(draggedOff.empty());
    EXPECT_TRUE(rightOfTheLast.empty());
}

TEST(Toolbar, AClickOnTheBuddyListButtonTogglesTheBuddyList) {
    MainWindowProgram program;
    Lines sent;
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            Toolbar toolbar{childOfClass(main, "toolbar for tessivar")};
            // The middle of the default skin's first button, 14 pixels in. This test keeps the
            // default toolbar.xml.
            const POINT button = toolbar.at(kCell / 2);
            advance(1000);
            recorderClear();
            testapi::click(button.x, button.y);
            sent = recorderLines();
        });
    }), 0);
    // The whole list is compared, so a second line, such as a second toggle, would fail too.
    EXPECT_EQ(sent, Lines{"buddy.toggleVisible()"});
}

TEST(Toolbar, ARestingPointerShowsTheButtonsTipAsItsTooltip) {
    MainWindowProgram program;
    std::optional<testapi::ShownTooltip> tip;
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            Toolbar toolbar{childOfClass(main, "toolbar for tessivar")};
            // 28 + 10 = 38 lies in the second button, which spans 28 to 56. The next move, by one
            // pixel, stays inside it.
            toolbar.moveTo(kCell + 10);  // "Connect"
            toolbar.moveTo(kCell + 11);
            // The pointer must rest for the tooltip to appear, so no mouse move may come between
            // the last moveTo and this wait.
            advance(1500);
            tip = testapi::shownTooltip();
            testapi::pumpMessages();
            saveScreenSnapshot("toolbar_tooltip");
        });
    }), 0);
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(tip->text, "Connect");
}

TEST(Toolbar, AMissingPushImageIsReportedOnceAButtonLights) {
    MainWindowProgram program;
    writeToolbarSkin(program, false);
    // Each message box is answered at once; without an answer the run could wait on it.
    testapi::setMessageBoxHandler([](const testapi::MessageBoxRecord&) { return IDOK; });
    size_t boxesBeforeHover = 0;
    COLORREF strip = 0;
    SkinImage strips(program.skinFile("toolbar.bmp"));
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            Toolbar toolbar{childOfClass(main, "toolbar for tessivar")};
            // Counted before the pointer has touched a button: the toolbar comes up without
            // complaint, and the missing image is reported only once a button lights.
            boxesBeforeHover = testapi::shownMessageBoxes().size();
            strip = toolbar.pixel(100);
            // Goes through all three buttons and back, lighting a button five times. A report made
            // at each of them would give a count above the one expected below.
            for (int x : {10, 40, 70, 40, 10}) toolbar.moveTo(x);
        });
    }), 0);
    // The handler is shared by the whole test process, so it is taken off before the next test.
    testapi::setMessageBoxHandler(nullptr);
    EXPECT_EQ(boxesBeforeHover, 0u);
    EXPECT_EQ(strip, strips.pixel(100, 5)) << "the strip itself still shows";
    int pushBoxes = 0;
    for (const auto& box : testapi::shownMessageBoxes()) {
        EXPECT_EQ(box.caption, "TOOLBAR ERROR");
        // The comparison adds 1 or 0. Boxes with another text are not counted, but they must still
        // carry the toolbar's caption.
        pushBoxes += box.text == "Error loading pushdown toolbar image";
    }
    EXPECT_EQ(pushBoxes, 1) << "said once, not at every paint";
}

TEST(Toolbar, ASkinFileThatCannotBeReadLeavesNoToolbar) {
    MainWindowProgram program;
    std::filesystem::remove(program.root / "skins" / "Default" / "toolbar.xml");
    // Starts as a value that is not null, so the check for nullptr below cannot pass unless the
    // lookup really ran.
    HWND toolbar = reinterpret_cast<HWND>(1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] { toolbar = childOfClass(main, "toolbar for tessivar").hwnd; });
    }), 0);
    // Read after program.run has returned, so it holds what was written from startup to shutdown.
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(toolbar, nullptr);
    EXPECT_NE(said.find("An error occured during parsing\n   Message: "), std::string::npos) << said;
    EXPECT_TRUE(testapi::shownMessageBoxes().empty()) << "the user is told nothing";
}

// Its exports as the library has them: a second initControl does nothing,
// and the information page is reached only by its C++ name.
TEST(Toolbar, ItsExportsAndItsSkinInformationPage) {
    MainWindowProgram program;
    INT_PTR secondInit = 0;
    int toolbars = 0;
    // Not null at first, for the same reason as above: only a lookup that ran and failed can make
    // it null.
    void* plainShowPrefs = reinterpret_cast<void*>(1);
    std::string name, author, email, other;
    RECT page{};
    bool hidden = false;
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            HMODULE module = GetModuleHandle((program.dir + "toolbar.dll").c_str());
            // A fatal assertion returns only from the innermost lambda. The checks after the run
            // still execute, on the values the variables began with.
            ASSERT_NE(module, nullptr);
            // The cast goes through void* because the type GetProcAddress returns differs from the
            // function's real one.
            auto initControl = reinterpret_cast<InitControlFn>(reinterpret_cast<void*>(GetProcAddress(module, "initControl")));
            // The host has already called initControl once while starting, so this is the second
            // call. It must return 1 and leave the number of toolbars at one.
            secondInit = initControl(0, main);
            toolbars = static_cast<int>(childrenOfClass(main, "toolbar for tessivar").size());
            plainShowPrefs = reinterpret_cast<void*>(GetProcAddress(module, "showPrefs"));
            using ShowPrefs = void (*)(bool, HWND, char*);
            // The name encodes showPrefs(bool, HWND__*, char*), HWND being a pointer to HWND__. A
            // change to the parameter types changes the exported name, and this lookup then finds
            // nothing.
            auto showPrefs =
                reinterpret_cast<ShowPrefs>(reinterpret_cast<void*>(GetProcAddress(module, "_Z9showPrefsbP6HWND__Pc")));
            ASSERT_NE(showPrefs, nullptr);
            HWND parent = CreateWindowEx(0, "#32770", "Preferences", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr,
                                         nullptr, nullptr, nullptr);
            // Arrays rather than literals, because showPrefs takes a char* that is not const.
            char otherPage[] = "General", skinsPage[] = "SKINS";
            showPrefs(true, parent, otherPage);  // not its page: nothing
            // A page shows up as a child window of parent, so no child means that the call for
            // "General" was ignored.
            other = GetWindow(parent, GW_CHILD) ? "a page" : "";
            showPrefs(true, parent, skinsPage);
            HWND shown = GetWindow(parent, GW_CHILD);
            ASSERT_NE(shown, nullptr);
            auto textOf = [&](int id) {
                char text[128] = {};
                GetDlgItemText(shown, id, text, sizeof text);
                return std::string(text);
            };
            name = textOf(1004);
            author = textOf(1002);
            email = textOf(1005);
            GetWindowRect(shown, &page);
            // A RECT is laid out as two POINTs, so one call with a count of 2 turns both corners
            // from screen into parent's client coordinates. The expected 155 and 10 are therefore
            // offsets within the dialog.
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&page), 2);
            showPrefs(false, parent, skinsPage);
            // The parent is itself visible, so a false answer comes from the page and not from its
            // parent. It has to be asked before DestroyWindow, which takes the child with it.
            hidden = !IsWindowVisible(shown);
            DestroyWindow(parent);
        });
    }), 0);
    EXPECT_EQ(secondInit, 1);
    EXPECT_EQ(toolbars, 1);
    EXPECT_EQ(plainShowPrefs, nullptr) << "a host looking up the plain name finds nothing";
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(name, "Default");
    EXPECT_EQ(author, "Tessivar");
    EXPECT_EQ(email, "");
    EXPECT_EQ(page.left, 155);
    EXPECT_EQ(page.top, 10);
    EXPECT_TRUE(hidden);
}

// Tests the reader alone, without a host, on files written to a directory of its own. The process
// id in the name keeps test processes running side by side out of each other's files.
class ToolbarReader : public ::testing::Test {
protected:
    std::filesystem::path m_directory = std::filesystem::temp_directory_path() /
                                        ("toolbar_reader_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(m_directory); }
    void TearDown() override { std::filesystem::remove_all(m_directory); }

    // The skin read from text, with what it said on the standard streams.
    bool read(const std::string& text, toolbar::ToolbarSkin& skin, std::string* out = nullptr,
              std::string* err = nullptr) {
        // Each call overwrites the same file, so one test can read several texts in turn.
        std::ofstream(m_directory / "toolbar.xml", std::ios::trunc) << text;
        skin.setSkinDirectory(m_directory.string() + "/");
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const bool loaded = skin.load((m_directory / "toolbar.xml").string());
        // Both captures must end on every call: the test library allows one capture per stream at
        // a time, and the next read starts new ones.
        const std::string said = ::testing::internal::GetCapturedStdout();
        const std::string complained = ::testing::internal::GetCapturedStderr();
        if (out) *out = said;
        if (err) *err = complained;
        return loaded;
    }
};

// One text covers several rules: elements are found inside a group, "STRIP" refers to the bitmap
// "Strip", and the unknown element in the control adds no button.
TEST_F(ToolbarReader, ReadsItsOwnSchema) {
    toolbar::ToolbarSkin skin;
    std::string out;
    ASSERT_TRUE(read(R"(<toolbar>
        <bitmap name="Strip" file="strip.bmp"><rect left="1" right="2" top="3" bottom="4"/></bitmap>
        <bitmap name="outside" file="..\secret.bmp"/>
        <group><skindesc name="Loose"/><component name="c">
          <skindesc name="Blue" author="Ann" email="ann@example.com" webpage="example.com"/>
          <background source="STRIP" name="Flat"><rect left="9" right="9" top="9" bottom="9"/><rect left="0" right="90" top="0" bottom="28"/></background>
          <background source="outside" name="mouseover"/>
          <bitmap name="ignored" file="x.bmp"/>
          <control><button name="a" tip="Buddy List" left="0" right="30" top="0" bottom="28"/><other/></control>
        </component></group></toolbar>)",
                     skin, &out));
    EXPECT_EQ(out, "\n\nValue of the skin name is Loose\n\n") << "a skindesc outside a component is only said";
    // The component's "Blue" is kept and not the "Loose" read before it, which only reaches the
    // output.
    EXPECT_EQ(skin.description().name.value_or(""), "Blue");
    EXPECT_EQ(skin.description().webpage.value_or(""), "example.com");
    ASSERT_EQ(skin.buttons().size(), 1u);
    EXPECT_EQ(skin.buttons()[0].tip, "Buddy List");
    EXPECT_EQ(skin.buttons()[0].right, 30);
    const RECT flat = skin.rectOf("flat");
    EXPECT_EQ(flat.right, 90) << "the last rect wins, and names are found whatever their case";
    const RECT missing = skin.rectOf("push");
    // -999 marks a background the skin does not have; callers must check for it before using the
    // rect.
    EXPECT_EQ(missing.right, -999);
    EXPECT_EQ(skin.bitmapOf("mouseover"), nullptr) << "a file out of the skin directory is never opened";
}

TEST_F(ToolbarReader, KeepsNineteenButtonsAndSaysWhatItLeavesOut) {
    std::string buttons;
    // Makes b0 to b20 side by side, each 10 wide: b3 spans 30 to 40. They have no top or bottom,
    // and are counted all the same.
    for (int i = 0; i < 21; ++i)
        buttons += "<button name=\"b" + std::to_string(i) + "\" tip=\"t\" left=\"" + std::to_string(i * 10) +
                   "\" right=\"" + std::to_string(i * 10 + 10) + "\"/>";
    toolbar::ToolbarSkin skin;
    std::string err;
    ASSERT_TRUE(read("<t><component><control>" + buttons + "</control></component></t>", skin, nullptr, &err));
    EXPECT_EQ(skin.buttons().size(), 19u);
    // b0 to b18 fill the 19 places, so b19 and b20 are the two left out, and each must be named in
    // the error output.
    EXPECT_NE(err.find("\"b19\""), std::string::npos) << err;
    EXPECT_NE(err.find("\"b20\""), std::string::npos) << err;
}

TEST_F(ToolbarReader, OnlyAFileItCannotReadFails) {
    // Whatever the parser makes of a broken file is read: here, nothing.
    for (const char* text : {"", "<<<", "<t><component><control><button tip=\"cut"}) {
        toolbar::ToolbarSkin skin;
        std::string err;
        EXPECT_TRUE(read(text, skin, nullptr, &err)) << text;
        EXPECT_TRUE(err.empty()) << text;
        EXPECT_EQ(skin.bitmapOf("flat"), nullptr);
    }
    toolbar::ToolbarSkin skin;
    ::testing::internal::CaptureStderr();
    // Calls load directly, because read would first create the file. Nothing follows "Message: "
    // when the file is missing.
    EXPECT_FALSE(skin.load((m_directory / "missing.xml").string()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "An error occured during parsing\n   Message: \n");
}

}  // namespace
