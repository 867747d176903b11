// The texts of the host's three mails (the first-run questionnaire, the
// feedback page and the uninstall comments) and the feedback page's topics
// with their templates.
#pragma once

#include <string>

inline constexpr const char* kQuestionnaireSubject = "Install Questionaire";
inline constexpr const char* kFeedbackSubject = "Email from within Tessivar";
inline constexpr const char* kUninstallSubject = "Uninstall Comments Version 0.62";

struct QuestionnaireAnswers {
    std::string name, email, state, country, zipCode, webPage, hear, age, sex, firstTime;
    bool updates = false;
};

std::string questionnaireText(const QuestionnaireAnswers& answers);
std::string feedbackText(const std::string& topic, const std::string& replyAddress, const std::string& body);

struct FeedbackTopic {
    const char* name;
    const char* bodyTemplate;  // followed by the signature line when inserted
};
inline constexpr int kFeedbackTopicCount = 4;
extern const FeedbackTopic kFeedbackTopics[kFeedbackTopicCount];
extern const char* const kFeedbackSignature;
