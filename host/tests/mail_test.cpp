// The host's mail against a loopback SMTP server written for the tests: the
// first-run questionnaire and the Email Us page arrive exactly, and a server
// that refuses, breaks off or never answers gives the person an error in
// bounded time while the program goes on.
#include "refusing_port.h"

#include "mail_fixture.h"
#include "mail_texts.h"
#include "smtp_client.h"
#include "smtp_reply.h"

namespace {

using namespace program_fixture;
using namespace prefs_fixture;
using namespace mail_fixture;

// A port nobody listens on, held for the whole test run.
int closedPort() {
    // The socket is made on the first call and lives until the process exits, so later calls give
    // the same port.
    static RefusingPort refusing;
    return refusing.port();
}


// A program on its first run, its mail going to a server in that mode.
struct FirstRun {
    // Declared before the program directory, so it is built first and destroyed last: the server
    // process outlives the directory whose ini names its port.
    SmtpServer server;
    ProgramDir program{kStandard};
    explicit FirstRun(const std::string& mode) : server(mode) {
        program.listEngine();
        program.chooseSkin();
        // The value reads backwards: "no" brings up the questionnaire on this run, and the tests
        // expect "yes" in its place once the run is over.
        WritePrivateProfileString("General", "First Time", "no", program.tessivarIni().c_str());
        setMailServer(program, server.port);
    }
};

TEST(Mail, TheFirstRunQuestionnaireArrivesExactly) {
    FirstRun first("accept");
    ASSERT_NE(first.server.port, 0);
    ProgramDir& program = first.program;
    SmtpServer& server = first.server;
    std::vector<std::string> statuses;
    // The handlers nest in the order the dialogs open. This one has to be registered before run()
    // and the inner one before the click on OK, because that click is what brings up the sending
    // dialog.
    testapi::answerNextDialog([&](HWND questionnaire) {
        // Held until this handler returns, which covers the sending dialog too; time then moves
        // only through the steps that driveSending makes.
        auto clock = program.holdClock();
        EXPECT_EQ(text(GetDlgItem(questionnaire, IDC_QUESTION_AGE)), "00");
        EXPECT_EQ(text(GetDlgItem(questionnaire, IDC_QUESTION_ZIP_CODE)), "00000");
        testapi::replaceText(questionnaire, IDC_QUESTION_NAME, "Ada Example");
        testapi::replaceText(questionnaire, IDC_QUESTION_EMAIL, "ada@example.test");
        // Longer than the field takes: of these 300 characters the mail is expected to carry the
        // first 254.
        testapi::replaceText(questionnaire, IDC_QUESTION_STATE, std::string(300, 's'));
        testapi::pickItem(questionnaire, IDC_QUESTION_AGE, "30-39");
        testapi::pickItem(questionnaire, IDC_QUESTION_SEX, "Female");
        testapi::pickItem(questionnaire, IDC_QUESTION_HEAR, "Friend");
        testapi::pickItem(questionnaire, IDC_QUESTION_FIRST_TIME, "Yes");
        testapi::clickButton(questionnaire, IDC_QUESTION_UPDATES);
        saveScreenSnapshot("questionnaire");
        testapi::answerNextDialog([&](HWND sending) {
            statuses.push_back(text(sending));
            // True for "Not sent." as well as for "Done", so the status is recorded afterwards to
            // tell the two apart.
            EXPECT_TRUE(driveSending(sending));
            statuses.push_back(status(sending));
        });
        testapi::clickButton(questionnaire, IDOK);
    });
    EXPECT_EQ(program.run(""), 0);

    EXPECT_EQ(statuses, (std::vector<std::string>{"Sending Questionaire...", "Done"}));
    ASSERT_EQ(server.messages().size(), 1u);
    QuestionnaireAnswers expected;
    expected.name = "Ada Example";
    expected.email = "ada@example.test";
    expected.state = std::string(254, 's');
    // The test leaves country and web page alone, and an unanswered field is mailed as "No
    // Comment". The zip code was left alone too, but it goes out as the "00000" it showed at the
    // start.
    expected.country = expected.webPage = "No Comment";
    expected.zipCode = "00000";
    expected.hear = "Friend";
    expected.age = "30-39";
    expected.sex = "Female";
    expected.firstTime = "Yes";
    expected.updates = true;
    const std::string message = server.messages()[0];
    EXPECT_EQ(bodyOf(message), questionnaireText(expected));
    // The sender is the feedback address from the ini, not the address typed into the
    // questionnaire, which appears only in the body.
    EXPECT_NE(message.find("\"from\": \"" + kAddress + "\""), std::string::npos) << message;
    EXPECT_NE(message.find("Subject: [Tessivar Message] Install Questionaire"), std::string::npos);
    // The streamed part is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(server.errors().empty()) << server.errors().front();
    // Waited for rather than looked up, since the line comes from another process and may arrive
    // after the program has ended.
    EXPECT_TRUE(server.process.waitForLine("QUIT"));
    EXPECT_EQ(program.read(program.tessivarIni(), "General", "First Time"), "yes");
}

// The Email Us page of a running program, for one send.
struct EmailRun {
    PrefsRun run;
    // Written before run.run() starts the program, so the page finds a server set when it opens.
    explicit EmailRun(int port) { setMailServer(run.program, port); }
    // The page is reached as the parent of its Send button; the tests then look up its other
    // controls on that window.
    HWND page(HWND preferences) { return GetParent(shownItem(preferences, IDC_EMAIL_SEND)); }
};

TEST(Mail, TheEmailUsPageSendsTheTextAsTyped) {
    SmtpServer server;
    ASSERT_NE(server.port, 0);
    EmailRun email(server.port);
    std::string bugTemplate, afterQuestions, afterTyping;
    bool disabledWhileSending = false;
    std::vector<testapi::MessageBoxRecord> boxes;
    // A body that would end the message early and speak commands if it
    // were not dot-stuffed.
    const std::string typed = "Hello\r.\rQUIT\rRCPT TO:<someone@else.test>\r..two dots";
    // The handler only gathers most of its results and the checks on them follow the run. A failed
    // ASSERT in here leaves the handler alone, so the checks below still run, on the initial
    // values.
    email.run.run([&](HWND, HWND preferences) {
        ASSERT_TRUE(clickPath(preferences, {"General", "Email Us"}));
        HWND page = email.page(preferences);
        EXPECT_EQ(text(GetDlgItem(page, IDC_EMAIL_TOPIC)), "Please choose a topic");
        // Three choices of topic follow: the first fills in a template, the second replaces it
        // because nobody has edited it, and the third comes after typing and must leave the body
        // as it is.
        testapi::pickItem(page, IDC_EMAIL_TOPIC, "Bug Report");
        bugTemplate = text(GetDlgItem(page, IDC_EMAIL_BODY));
        testapi::pickItem(page, IDC_EMAIL_TOPIC, "Questions");
        afterQuestions = text(GetDlgItem(page, IDC_EMAIL_BODY));
        testapi::replaceText(page, IDC_EMAIL_BODY, typed);
        testapi::pickItem(page, IDC_EMAIL_TOPIC, "Comments/Suggestions");
        afterTyping = text(GetDlgItem(page, IDC_EMAIL_BODY));
        testapi::typeText(page, IDC_EMAIL_REPLY_TO, "ada@example.test");
        saveScreenSnapshot("email_us");
        // Queued before the click, so that the box reporting the result finds its answer waiting
        // whenever it appears.
        testapi::queueMessageBoxAnswer(IDOK);
        testapi::clickButton(page, IDC_EMAIL_SEND);
        // Read straight after the click, before pumpUntil serves the end of the send, which
        // enables the body again.
        disabledWhileSending = !IsWindowEnabled(GetDlgItem(page, IDC_EMAIL_BODY));
        EXPECT_TRUE(pumpUntil([] { return !testapi::shownMessageBoxes().empty(); }));
        boxes = testapi::shownMessageBoxes();
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_EMAIL_BODY)));
    });
    // Entries 1 and 2 of the topic table are the ones picked above by their names, "Bug Report"
    // and "Questions". The signature follows the template in both.
    EXPECT_EQ(bugTemplate, std::string(kFeedbackTopics[1].bodyTemplate) + kFeedbackSignature);
    EXPECT_EQ(afterQuestions, std::string(kFeedbackTopics[2].bodyTemplate) + kFeedbackSignature)
        << "an untouched template gives way to the next";
    EXPECT_EQ(afterTyping, "Hello\r\n.\r\nQUIT\r\nRCPT TO:<someone@else.test>\r\n..two dots")
        << "what the person typed stays";
    EXPECT_TRUE(disabledWhileSending);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Message Sent.");
    EXPECT_EQ(boxes[0].caption, "Thank you.");
    ASSERT_EQ(server.messages().size(), 1u);
    // bodyOf turns CRLF into LF but does not remove stuffed dots, so this match needs the server
    // to have undone them: a typed "." travels as ".." and "..two dots" as "...two dots". The bare
    // CRs typed above count as line ends here.
    EXPECT_EQ(bodyOf(server.messages()[0]),
              feedbackText("Comments/Suggestions", "ada@example.test",
                           "Hello\n.\nQUIT\nRCPT TO:<someone@else.test>\n..two dots"));
    // The closing bracket right after the address shows that it is the sole recipient: the RCPT TO
    // line in the body added no other.
    EXPECT_NE(server.messages()[0].find("\"to\": [\"" + kAddress + "\"]"), std::string::npos);
    EXPECT_TRUE(server.errors().empty());
}

TEST(Mail, AFailedSendIsReportedInBoundedTimeWhileTheProgramGoesOn) {
    struct Case {
        std::string mode;  // the server's, or "closed port" for none listening
        std::string error;
    };
    // One row for each way a send can fail. Only a refusal quotes the server's own reply; the
    // other texts are the program's own.
    const Case cases[] = {
        {"refuse", "Your message was not sent. The mail server 127.0.0.1 refused the mail: 550 5.1.1 "
                   "<feedback@tessivar.test>: Recipient address rejected"},
        {"close", "Your message was not sent. The mail server 127.0.0.1 closed the connection."},
        {"silent", "Your message was not sent. The mail server 127.0.0.1 did not answer in time."},
        {"closed port", "Your message was not sent. Could not connect to the mail server 127.0.0.1."},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SmtpServer> server;
        // Kept as it is for the "closed port" case; the others overwrite it with the port of a
        // server started for that case alone.
        int port = closedPort();
        if (c.mode != "closed port") {
            server = std::make_unique<SmtpServer>(c.mode);
            ASSERT_NE(server->port, 0);
            port = server->port;
        }
        EmailRun email(port);
        std::vector<testapi::MessageBoxRecord> boxes;
        bool answeredMeanwhile = false;
        email.run.run([&](HWND, HWND preferences) {
            ASSERT_TRUE(clickPath(preferences, {"General", "Email Us"}));
            HWND page = email.page(preferences);
            testapi::replaceText(page, IDC_EMAIL_BODY, "Hello");
            testapi::queueMessageBoxAnswer(IDOK);
            testapi::clickButton(page, IDC_EMAIL_SEND);
            // While the mail is out, the preferences still answer a person.
            answeredMeanwhile = clickPath(preferences, {"General", "Setup"}) &&
                                shownPages(preferences) == std::vector<std::string>{"Use system tray"};
            // The wait below takes place with the page that started the send shown again, after
            // the visit to another page while the mail was out.
            ASSERT_TRUE(clickPath(preferences, {"General", "Email Us"}));
            // The silent server is waited for only as long as the platform
            // clock allows; the others answer in their own time.
            EXPECT_TRUE(pumpUntil([&] {
                // Each poll adds a virtual second and sleeps about a real millisecond, so a limit
                // of 30 s, say, would pass in some 30 polls. The other modes leave the clock
                // alone, or the time limit could run out before their own error arrives.
                if (c.mode == "silent") testapi::advanceClock(1000);
                return !testapi::shownMessageBoxes().empty();
            })) << c.mode;
            boxes = testapi::shownMessageBoxes();
        });
        EXPECT_TRUE(answeredMeanwhile) << c.mode;
        ASSERT_EQ(boxes.size(), 1u) << c.mode;
        EXPECT_EQ(boxes[0].text, c.error) << c.mode;
        EXPECT_EQ(boxes[0].caption, "Message not sent.");
        // Null in the "closed port" case, where there is no server to ask.
        if (server) {
            EXPECT_TRUE(server->messages().empty()) << c.mode;
        }
    }
}

TEST(Mail, TheSendingDialogShowsWhyNothingWasSent) {
    FirstRun first("refuse");
    ASSERT_NE(first.server.port, 0);
    ProgramDir& program = first.program;
    std::string shown, button;
    testapi::answerNextDialog([&](HWND questionnaire) {
        auto clock = program.holdClock();
        // After a refusal the dialog stays open to show the reason. Its IDCANCEL button then reads
        // "Close", and clicking it dismisses the dialog.
        testapi::answerNextDialog([&](HWND sending) {
            EXPECT_TRUE(driveSending(sending));
            shown = status(sending);
            button = text(GetDlgItem(sending, IDCANCEL));
            saveScreenSnapshot("sending_refused");
            testapi::clickButton(sending, IDCANCEL);
        });
        testapi::clickButton(questionnaire, IDOK);
    });
    EXPECT_EQ(program.run(""), 0);
    EXPECT_EQ(shown, "Not sent. The mail server 127.0.0.1 refused the mail: 550 5.1.1 <feedback@tessivar.test>: "
                     "Recipient address rejected");
    EXPECT_EQ(button, "Close");
    // A failed send neither changes the exit code nor brings the questionnaire back: the first run
    // counts as done even though no mail was delivered.
    EXPECT_EQ(program.read(program.tessivarIni(), "General", "First Time"), "yes");
}

TEST(Mail, CancelStopsASendTheServerNeverAnswers) {
    FirstRun first("silent");
    ASSERT_NE(first.server.port, 0);
    ProgramDir& program = first.program;
    std::string whileSending, afterCancel;
    bool endedByCancel = false;
    testapi::answerNextDialog([&](HWND questionnaire) {
        auto clock = program.holdClock();
        testapi::answerNextDialog([&](HWND sending) {
            // driveSending would wait for a final status, and the point here is to cancel in the
            // middle. The clock moves in small steps of 10 ms so that this status is seen before
            // any time limit ends the send.
            EXPECT_TRUE(pumpUntil([&] {
                testapi::advanceClock(10);
                return status(sending) == "Sending Data to Server";
            }));
            whileSending = status(sending);
            testapi::clickButton(sending, IDCANCEL);
            // Read at once, before further messages are served: the click only asks the send to
            // stop, and the dialog says so while it winds down.
            afterCancel = status(sending);
        });
        // The questionnaire ends as soon as the sending dialog is cancelled.
        testapi::clickButton(questionnaire, IDOK);
        // Reached only when the click on OK has returned, so a questionnaire stuck behind the
        // silent server would leave this false.
        endedByCancel = true;
    });
    EXPECT_EQ(program.run(""), 0);
    EXPECT_TRUE(endedByCancel);
    EXPECT_EQ(whileSending, "Sending Data to Server");
    EXPECT_EQ(afterCancel, "Stopping...");
    EXPECT_TRUE(first.server.messages().empty());
    EXPECT_EQ(program.read(program.tessivarIni(), "General", "First Time"), "yes");
}

TEST(Mail, WithoutAServerThePageSaysSo) {
    // No mail server is written to the ini, unlike in EmailRun, and that alone must disable
    // sending and show the note.
    PrefsRun run;
    std::string note;
    bool sendEnabled = true;
    run.run([&](HWND, HWND preferences) {
        ASSERT_TRUE(clickPath(preferences, {"General", "Email Us"}));
        HWND page = GetParent(shownItem(preferences, IDC_EMAIL_SEND));
        note = text(GetDlgItem(page, IDC_EMAIL_NOTE));
        sendEnabled = IsWindowEnabled(GetDlgItem(page, IDC_EMAIL_SEND));
        saveScreenSnapshot("email_us_without_server");
    });
    EXPECT_EQ(note, "No mail server is set. Give Server and Feedback Address in the Mail section of tessivar.ini "
                    "to send.");
    EXPECT_FALSE(sendEnabled);
}

TEST(SmtpReply, ReadsRepliesWithinTheirBounds) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        std::vector<std::pair<int, std::string>> replies;
    };
    // False from feed means the bytes break the protocol or a limit. Input that is merely
    // incomplete, such as "25", is accepted and yields no reply yet. A continued reply becomes one
    // entry with its lines joined by spaces.
    const Case cases[] = {
        {"one line", "220 ready\r\n", true, {{220, "ready"}}},
        {"continued", "250-first\r\n250-second\r\n250 last\r\n", true, {{250, "first second last"}}},
        {"bare LF and a code alone", "354\n", true, {{354, ""}}},
        {"two at once", "250 a\r\n221 b\r\n", true, {{250, "a"}, {221, "b"}}},
        {"split mid line", "25", true, {}},
        {"codes that change", "250-a\r\n251 b\r\n", false, {}},
        {"no code", "hello\r\n", false, {}},
        {"bad separator", "250_x\r\n", false, {}},
        {"control characters shown safely", "550 bad\x01\x7f\r\n", true, {{550, "bad??"}}},
        {"a line over the limit", std::string(SmtpReplyReader::kMaxLine + 1, '2'), false, {}},
        {"too many lines", [] {
             std::string many;
             // The loop runs to kMaxLines inclusive, one line more than allowed. The hyphen marks
             // every line as continued, so the reply never completes and only the limit can stop
             // it.
             for (int i = 0; i <= SmtpReplyReader::kMaxLines; ++i) many += "250-x\r\n";
             return many;
         }(), false, {}},
    };
    for (const Case& c : cases) {
        // A fresh reader for each case, so that a half line or an error left by one cannot affect
        // the next.
        SmtpReplyReader reader;
        EXPECT_EQ(reader.feed(c.bytes), c.ok) << c.name;
        std::vector<std::pair<int, std::string>> replies;
        while (auto reply = reader.next()) replies.emplace_back(reply->code, reply->text);
        // Replies are drained after a failed feed as well, so the failing cases also check that
        // nothing is handed out from the bad input.
        EXPECT_EQ(replies, c.replies) << c.name;
    }
}

TEST(SmtpData, HeadersStayOnTheirLinesAndTheBodyIsDotStuffed) {
    struct Case {
        const char* name;
        std::string subject, body;
        std::string expected;  // after the headers' blank line
    };
    // LF, CR and CRLF all become CRLF, a dot at the start of a line is doubled, and a lone dot
    // closes the data. So ".\n..x\nx." becomes "..", "...x" and "x.", whose dot does not start the
    // line, and then ".". A body that already ends its last line gains no blank line.
    const Case cases[] = {
        {"lf lines", "s", "a\nb", "a\r\nb\r\n.\r\n"},
        {"crlf and cr", "s", "a\r\nb\rc\r\n", "a\r\nb\r\nc\r\n.\r\n"},
        {"lone dot and leading dots", "s", ".\n..x\nx.", "..\r\n...x\r\nx.\r\n.\r\n"},
        {"empty body", "s", "", ".\r\n"},
        {"blank lines kept", "s", "a\n\n\nb", "a\r\n\r\n\r\nb\r\n.\r\n"},
    };
    for (const Case& c : cases) {
        std::string data = mailData({"a@b", "c@d", c.subject, c.body}, "Thu, 01 Jan 2026 00:00:00 +0000");
        // The first blank line is the one that ends the headers; a body may hold more of them, as
        // the last case does.
        size_t blank = data.find("\r\n\r\n");
        ASSERT_NE(blank, std::string::npos) << c.name;
        EXPECT_EQ(data.substr(blank + 4), c.expected) << c.name;
    }
    // The text after the break may remain in the subject; what must not happen is that "Bcc:"
    // begins a line of its own and so becomes a header.
    std::string injected = mailData({"a@b", "c@d", "Hi\r\nBcc: x@y", "b"}, "d");
    EXPECT_EQ(injected.find("\r\nBcc:"), std::string::npos) << "a line break in the subject starts no header";
}

}  // namespace
