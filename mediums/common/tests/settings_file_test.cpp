// Values keep every byte across a save and a load.
#include "settings_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

using namespace medium;

TEST(SettingsFile, ValuesSurviveWhateverTheyHold) {
    char pattern[] = "/tmp/settings-file-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    std::string path = dir + "\\test.ini";
    const std::string values[] = {
        std::string(5000, 'x'),                // longer than any fixed read buffer
        "two\r\nlines\nand\rmore",
        "  padded  ",
        "'single' and \"double\"",
        "back\\slash \\n literal",
        "",
        "Not found?",
    };
    SettingsFileWriter writer;
    writer.section("s");
    for (size_t i = 0; i < std::size(values); ++i) writer.write("k" + std::to_string(i), values[i]);
    ASSERT_TRUE(writer.commit(path));

    SettingsFileReader reader(path);
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(reader.read("s", ("k" + std::to_string(i)).c_str()), values[i]) << i;
    EXPECT_FALSE(reader.read("s", "missing").has_value());
    EXPECT_EQ(reader.read("other", "k0", "fallback"), "fallback");

    // Files written before line breaks were kept hold lone backslashes.
    std::ofstream(dir + "/old.ini", std::ios::binary) << "[s]\r\nk=c:\\dir\\x\r\n";
    EXPECT_EQ(SettingsFileReader(dir + "\\old.ini").read("s", "k"), "c:\\dir\\x");
    std::filesystem::remove_all(dir);
}

// A section whose lines fill all but one byte of the reader's first buffer,
// with one more key after them, is read whole.
TEST(SettingsFile, ASectionCutOneByteShortOfTheFirstReadIsReadWhole) {
    char pattern[] = "/tmp/settings-file-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    const std::string longValue(4095 - std::string("a=").size() - 1, 'x');  // "a=...\0" is 4,095 bytes
    std::ofstream(dir + "/cut.ini", std::ios::binary) << "[aim]\r\na=" << longValue << "\r\nb=1\r\n";
    SettingsFileReader reader(dir + "\\cut.ini");
    EXPECT_EQ(reader.read("aim", "a"), longValue);
    EXPECT_EQ(reader.read("aim", "b"), "1");
    std::filesystem::remove_all(dir);
}
