// The mail texts, built without any fixed-size buffer.
#include "mail_texts.h"

// Assembles mail bodies as plain text by string concatenation and holds the feedback topics with
// their templates. A questionnaire line is a label, a tab and the answer as given, so an empty
// answer still leaves its label in place.
std::string questionnaireText(const QuestionnaireAnswers& a) {
    return "Install Questionaire from Tessivar\nVersion\t0.62\nName\t" + a.name + "\nEmail\t" + a.email +
           "\nState\t" + a.state + "\nCountry\t" + a.country + "\nZipCode\t" + a.zipCode + "\nWebPage\t" +
           a.webPage + "\nHear\t" + a.hear + "\nAge\t" + a.age + "\nSex\t" + a.sex + "\nFirstTime\t" + a.firstTime +
           "\nUpdates\t" + (a.updates ? "yes" : "no");
}

// The empty line parts the labelled head from the free text, which goes in unchanged.
std::string feedbackText(const std::string& topic, const std::string& replyAddress, const std::string& body) {
    return "Email from within Tessivar\nVersion\t0.61\nTopic\t" + topic + "\nEmail\t" + replyAddress + "\n\n" + body;
}

// The header fixes the array size, so a fifth topic does not compile until kFeedbackTopicCount is
// raised, while a missing one would leave null pointers at the end.
const FeedbackTopic kFeedbackTopics[kFeedbackTopicCount] = {
    {"Comments/Suggestions",
     "Halvoran,\r\n\r\nI love the product! I really like XXX.  However, I think you really should take out YYY and "
     "improve the ZZZ feature!\r\nThank you!\r\n\r\n"},
    {"Bug Report",
     "Halvoran,\r\n\r\nYour program bombed on me!  Please fix this!  I was in the middle of doing XXXX, then I hit "
     "YYYY and boom!  It happens only when I'm on server ZZZ.  I have a PIII 800mhz, running Win 98 Release 2.  "
     "Help!\r\n\r\n"},
    {"Questions",
     "Halvoran,\r\n\r\nI have been trying to figure out how to do XXXX, but I looked in the help and fiddled with it "
     "and still can't figure it out.  I know it sounds like an easy question, but could you please help me out!\r\n"
     "Thank you,\r\n\r\n"},
    {"Other (please type)", "Halvoran,\r\n\r\nXXXX\r\nThank you,\r\n\r\n"},
};

const char* const kFeedbackSignature = "Robin Sample, a happy customer";
