// The parser's process-wide set-up: counted sessions, parsing from many
// threads, the parser released after the last session.
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "skin_test_support.h"
#include "xml/xml_tree.h"

namespace skin {
namespace {

// Parses one file on eight threads under a single long-lived session, then checks that the parser
// library has left the process once the last session closes, by searching the process's own memory
// map on Linux.
bool parserMapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libxerces-c") != std::string::npos) return true;
    return false;
}

TEST(XmlSession, ParsesFromSeveralThreadsWhileAnotherLibraryHoldsASession)
{
    const std::string path = test::writeScratchFile("threads.xml", "<s><component name=\"c\"/></s>");
    {
        // Held until all threads are joined, so the session count can't fall to zero between two
        // loads.
        xml::XmlSession host;
        ASSERT_TRUE(host.ready());
        std::vector<std::thread> threads;
        // Each thread adds to its own element, so the counts need no lock.
        std::vector<int> found(8, 0);
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 20; ++i) {
                    SkinDocument document;
                    document.setPath(path);
                    found[t] += document.loadSkin() == 0 && document.findComponent("c") != nullptr;
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
        for (int count : found)
            EXPECT_EQ(count, 20);
        // Only the outer session is left, so the loads have closed any they opened.
        EXPECT_EQ(xml::openXmlSessions(), 1);
    }
    EXPECT_EQ(xml::openXmlSessions(), 0);
    EXPECT_FALSE(parserMapped()) << "the last session releases the parser";
    // Starting again after the last session ended works.
    SkinDocument again;
    again.setPath(path);
    EXPECT_EQ(again.loadSkin(), 0);
    EXPECT_FALSE(parserMapped());
}

}  // namespace
}  // namespace skin
