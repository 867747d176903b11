// The wire layer: line framing over every segmentation, word splitting, URL
// coding, transaction ids, the login digest, and MSG payloads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handlers.h"
#include "wire/lines.h"
#include "wire/message_body.h"
#include "wire/transaction_ids.h"
#include "wire/url_coding.h"

using namespace msn;

namespace {

// Checks the wire helpers by running them on literal input and comparing whole results. The
// framing tests go through frame(), which feeds a fresh LineReader one read at a time and collects
// lines, with any payload joined on by " | ", until the input ends or the stream is malformed. The
// transaction id test recomputes the sequence on its own, and the payload tests feed built
// messages back into the splitter. Split messages are views, so each payload must outlive the
// parts taken from it.
struct Framed {
    std::vector<std::string> lines;  // "text" or "text | payload"
    bool malformed = false;
};

// Each element of `reads` stands for one network read, so where the strings are divided is where
// the stream is cut.
Framed frame(const std::vector<std::string>& reads) {
    LineReader reader;
    Framed framed;
    for (const std::string& bytes : reads) {
        reader.append(bytes);
        ProtocolLine line;
        LineResult result;
        // One read can complete several lines, so the reader is drained before the next append.
        while ((result = reader.next(line)) == LineResult::Line)
            framed.lines.push_back(line.hasPayload ? line.text + " | " + line.payload : line.text);
        if (result == LineResult::Malformed) {
            // A malformed reader has dropped its buffer, so later reads would start in the middle
            // of nowhere; the remaining ones are not fed.
            framed.malformed = true;
            return framed;
        }
    }
    return framed;
}

// The five payload bytes "ab\r\nc" hold a CR LF of their own, and the NLN line follows with no
// separator, so only counting bytes frames this correctly.
const std::string kStream =
    "ILN 9 NLN bob@example.com Bob\r\n"
    "MSG Hotmail Hotmail 5\r\nab\r\ncNLN NLN carol@example.com Carol\r\n"
    "MSG x y 0\r\n"
    "FLN bob@example.com\r\n";
const std::vector<std::string> kExpected = {"ILN 9 NLN bob@example.com Bob", "MSG Hotmail Hotmail 5 | ab\r\nc",
                                            "NLN NLN carol@example.com Carol", "MSG x y 0 | ",
                                            "FLN bob@example.com"};

}  // namespace

TEST(LineReader, GivesTheSameLinesHoweverTheStreamIsCut) {
    // The cuts at 0 and at the full size make one of the two reads empty, which must change
    // nothing.
    for (size_t cut = 0; cut <= kStream.size(); ++cut) {
        Framed framed = frame({kStream.substr(0, cut), kStream.substr(cut)});
        EXPECT_FALSE(framed.malformed) << cut;
        EXPECT_EQ(framed.lines, kExpected) << "cut after " << cut;
    }
    // One byte per read also covers cuts inside each CR LF, inside the length word and inside the
    // payload, all in one run.
    std::vector<std::string> bytes;
    for (char c : kStream) bytes.emplace_back(1, c);
    EXPECT_EQ(frame(bytes).lines, kExpected);
}

TEST(LineReader, KeepsOrRefusesWhatCannotBeFramed) {
    struct Case {
        const char* name;
        std::vector<std::string> reads;
        std::vector<std::string> lines;
        bool malformed;
    };
    // One byte past the limit and no CR LF: the reader must give up instead of buffering on.
    const std::string endless(LineReader::kLineLimit + 1, 'x');
    const std::vector<Case> cases = {
        {"payload split 3+2", {"MSG a b 5\r\nabc", "de"}, {"MSG a b 5 | abcde"}, false},
        {"CR at the end of a read", {"FLN a\r", "\nFLN b\r\n"}, {"FLN a", "FLN b"}, false},
        {"bare LF ends no line", {"FLN a\nFLN b\r\n"}, {"FLN a\nFLN b"}, false},
        {"a lone CR stays in the line", {"FLN a\rb\r\n"}, {"FLN a\rb"}, false},
        {"length that claims less", {"MSG a b 2\r\nabcd\r\n"}, {"MSG a b 2 | ab", "cd"}, false},
        {"length that claims more waits", {"MSG a b 9\r\nabcd"}, {}, false},
        {"negative length", {"MSG a b -5\r\nabc"}, {}, true},
        {"huge length", {"MSG a b 999999999\r\n"}, {}, true},
        {"length not a number", {"MSG a b 5x\r\nabcde"}, {}, true},
        {"MSG without blank", {"MSG\r\n"}, {}, true},
        {"a line that never ends", {endless}, {}, true},
        {"payload at the limit",
         {"MSG a b 65536\r\n" + std::string(65536, 'p')},
         {"MSG a b 65536 | " + std::string(65536, 'p')},
         false},
    };
    // Lines and the malformed flag are checked separately, because a payload that is still awaited
    // gives no line and yet is no fault.
    for (const Case& c : cases) {
        Framed framed = frame(c.reads);
        EXPECT_EQ(framed.lines, c.lines) << c.name;
        EXPECT_EQ(framed.malformed, c.malformed) << c.name;
    }
}

TEST(CommandTokens, SplitsAtBlanksIntoAtMostTenWords) {
    CommandTokens twelve("W1 W2 W3 W4 W5 W6 W7 W8 W9 W10 W11 W12");
    ASSERT_EQ(twelve.count(), 10u);
    // Nine words are split off singly; the tenth slot takes "W10 W11 W12" with its blanks.
    EXPECT_EQ(twelve[8], "W9");
    EXPECT_EQ(twelve[9], "W10 W11 W12");
    EXPECT_EQ(twelve[10], "");
    CommandTokens doubled("XFR  1   NS");
    ASSERT_EQ(doubled.count(), 3u);
    EXPECT_EQ(doubled[2], "NS");
    EXPECT_EQ(CommandTokens("").count(), 0u);
}

TEST(UrlCoding, DecodesBoundedAndEncodesAllButWordCharacters) {
    const std::vector<std::pair<std::string, std::string>> decoded = {
        {"A+b%41%7e", "A bA~"}, {"New%20Bob", "New Bob"}, {"%", "%"}, {"a%4", "a%4"},
        {"%e9t%C3%A9", "\xe9t\xc3\xa9"}, {"", ""},
    };
    // In "a%4" only one character follows the percent sign, so both are copied unchanged.
    for (const auto& [text, expected] : decoded) EXPECT_EQ(urlDecode(text), expected) << text;
    // Each "+" yields one blank, so 5000 of them would decode to 5000 bytes without the cut at
    // 1023.
    EXPECT_EQ(urlDecode(std::string(5000, '+')).size(), kDecodedLimit);
    EXPECT_EQ(urlEncode("a b_c"), "a%20b_c");
    EXPECT_EQ(urlEncode("\xe9<%"), "%E9%3C%25");
}

TEST(TransactionIds, FollowTheFormulaFromTheSeed) {
    // The generator is the classic 15-bit linear congruential one.
    uint32_t state = 1000;
    // A separate copy of the generator, so that a changed constant or shift in TransactionIds
    // shows up as a mismatch.
    auto draw = [&state] {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 0x7FFF);
    };
    TransactionIds ids;
    ids.seed(1000);
    for (int i = 0; i < 50; ++i) {
        // Declarators are initialized from left to right, so the four draws happen in the order
        // next() makes them.
        int32_t r1 = draw(), r2 = draw(), r3 = draw(), r4 = draw();
        int32_t id = ids.next();
        EXPECT_EQ(id, (r1 % 2000000) * (r2 % 10) + (r3 % 1000) + 3 * (r4 % 5) + 31337);
        EXPECT_GE(id, 31337);
        // The largest id comes from 32767 * 9 + 999 + 3 * 4 + 31337 = 327251.
        EXPECT_LE(id, 327251);
    }
}

TEST(ChallengeResponse, IsTheMd5OfChallengeAndPasswordInLowerCaseHex) {
    // The digest of "abc": the challenge is hashed first and the password directly after it, with
    // nothing in between.
    EXPECT_EQ(challengeResponse("a", "bc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(challengeResponse("message ", "digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(challengeResponse("", ""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MessageBody, BuildsTheTwoPayloadsAndSplitsReceivedOnes) {
    std::string text = textMessagePayload("hello");
    // The fixed header is 62 bytes including its blank line, and "hello" adds 5.
    EXPECT_EQ(text.size(), 67u);
    std::optional<MessageParts> parts = splitMessage(text);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->body, "hello");
    EXPECT_FALSE(isControlMessage(*parts));
    // Kept in a named string because the parts below are views into it.
    std::string notice = typingNoticePayload("me@example.com");
    std::optional<MessageParts> typing = splitMessage(notice);
    ASSERT_TRUE(typing);
    EXPECT_TRUE(isControlMessage(*typing));
    EXPECT_FALSE(splitMessage("MIME-Version: 1.0\r\nno blank line"));
    std::optional<MessageParts> invitation = splitMessage("H: 1\r\n\r\nInvitation-Command: INVITE\r\n");
    ASSERT_TRUE(invitation);
    EXPECT_TRUE(isControlMessage(*invitation));
}

TEST(MessageBody, ReadsTheThreeMailNotices) {
    auto notice = [](const std::string& type, const std::string& body) {
        // The joined payload is a temporary that lives until the end of the full expression, so
        // the views are still valid while mailNoticeLine reads them; the result owns its text.
        return mailNoticeLine(*splitMessage("MIME-Version: 1.0\r\nContent-Type: " + type + "; charset=UTF-8\r\n\r\n" + body));
    };
    const std::string initial = "text/x-msmsgsinitialemailnotification";
    EXPECT_EQ(notice(initial, "Inbox-Unread: 3\r\nFolders-Unread: 1\r\nInbox-URL: /i\r\nFolders-URL: /f\r\nPost-URL: /p\r\n"),
              "You have 3 unread messages in your inbox and 1 unread folders.");
    // A missing count reads as 0 and does not suppress the notice.
    EXPECT_EQ(notice(initial, "Folders-Unread: 2\r\n"), "You have 0 unread messages in your inbox and 2 unread folders.");
    EXPECT_EQ(notice(initial, "Inbox-Unread: 3\r\nPost-URL: /p"), std::nullopt) << "a key without line end";
    EXPECT_EQ(notice("text/x-msmsgsemailnotification",
                     "From: Ann\r\nMessage-URL: /m\r\nPost-URL: /p\r\nSubject: Lunch\r\n"),
              "New mail!  From Ann re: Lunch.");
    // Without a Subject there is nothing to show after "re:", so no line is made.
    EXPECT_EQ(notice("text/x-msmsgsemailnotification", "From: Ann\r\n"), std::nullopt);
    EXPECT_EQ(notice("text/x-msmsgsactiveemailnotification",
                     "Src-Folder: ACTIVE\r\nDest-Folder: trAsH\r\nMessage-Delta: 2\r\n"),
              "Mail notification: 2 messages moving from \"ACTIVE\" to \"trAsH\"");
    // A move of 0 messages is not announced, though both folders are present.
    EXPECT_EQ(notice("text/x-msmsgsactiveemailnotification", "Src-Folder: A\r\nDest-Folder: B\r\nMessage-Delta: 0\r\n"),
              std::nullopt);
    EXPECT_EQ(notice("text/plain", "Inbox-Unread: 3\r\n"), std::nullopt);
    EXPECT_EQ(notice("text/x-msmsgsemailnotification", "From:"), std::nullopt) << "a value cut short";
}
