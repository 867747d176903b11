// The questionnaire's fields, their choices and the mail they make.
#include "questionnaire.h"

#include <initializer_list>

#include <windows.h>

#include "dialog_helpers.h"
#include "mail_sending_dialog.h"
#include "mail_texts.h"
#include "resource_ids.h"

namespace {

// Runs a modal form and turns what it holds into one mail. runQuestionnaire keeps a Questionnaire
// on the stack and hands its address to the dialog, whose procedure gets it back through
// dialogObject. At the start init fills the controls from the kFields table; on OK submit reads
// the controls into QuestionnaireAnswers and passes the finished mail to the sending dialog. A new
// question therefore needs both a row in the table and a line in submit.
constexpr int kFieldLimit = 254;

// The initializer_list does not own the array behind it. The arrays last because kFields is
// initialised in place at namespace scope; a Field given its choices by a later assignment would
// point at a dead array.
struct Field {
    int id;
    const char* initial;
    std::initializer_list<const char*> choices;  // empty for an edit box
};

const Field kFields[] = {
    {IDC_QUESTION_NAME, "No Comment", {}},
    {IDC_QUESTION_AGE, "00",
     {"??", "0-5", "6-10", "10-13", "14-15", "16-17", "18-21", "22-25", "26-29", "30-39", "40-49", "50+"}},
    {IDC_QUESTION_SEX, "No Comment", {"No Comment", "Male", "Female"}},
    {IDC_QUESTION_EMAIL, "No Comment", {}},
    {IDC_QUESTION_FIRST_TIME, "No Comment", {"No Comment", "Yes", "No"}},
    {IDC_QUESTION_WEB_PAGE, "No Comment", {}},
    {IDC_QUESTION_HEAR, "No Comment",
     {"No Comment", "Friend", "Halvoran Web Site", "Web Site (specify)", "Review", "Magazine", "Television",
      "Advertisement", "Other (type where)"}},
    {IDC_QUESTION_COUNTRY, "No Comment", {}},
    {IDC_QUESTION_ZIP_CODE, "00000", {}},
    {IDC_QUESTION_STATE, "No Comment", {}},
};

struct Questionnaire {
    HINSTANCE instance;
    const MailSettings& mail;

    static INT_PTR CALLBACK proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void init(HWND dialog);
    void submit(HWND dialog);
};

INT_PTR CALLBACK Questionnaire::proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = dialogObject<Questionnaire>(dialog, message, lParam);
    if (!self) return FALSE;
    if (message == WM_INITDIALOG) {
        self->init(dialog);
        return FALSE;  // the focus is in the Name field
    }
    if (message != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDOK) {
        // submit must come before EndDialog: it reads the controls and makes this dialog the owner
        // of the sending dialog. The form then closes however the sending went.
        self->submit(dialog);
        EndDialog(dialog, IDOK);
    } else if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
    }
    return TRUE;
}

void Questionnaire::init(HWND dialog) {
    centreOnWorkArea(dialog);
    for (const Field& field : kFields) {
        // An edit box has an empty list, so it gets no CB_ADDSTRING, just its initial text.
        for (const char* choice : field.choices)
            SendDlgItemMessage(dialog, field.id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice));
        SetDlgItemText(dialog, field.id, field.initial);
    }
    // This focus stays because the procedure answers WM_INITDIALOG with FALSE; TRUE would let the
    // dialog manager set its own.
    SetFocus(GetDlgItem(dialog, IDC_QUESTION_NAME));
}

void Questionnaire::submit(HWND dialog) {
    auto field = [&](int id) { return dialogItemText(dialog, id, kFieldLimit); };
    QuestionnaireAnswers answers;
    answers.name = field(IDC_QUESTION_NAME);
    answers.email = field(IDC_QUESTION_EMAIL);
    answers.state = field(IDC_QUESTION_STATE);
    answers.country = field(IDC_QUESTION_COUNTRY);
    answers.zipCode = field(IDC_QUESTION_ZIP_CODE);
    answers.webPage = field(IDC_QUESTION_WEB_PAGE);
    answers.hear = field(IDC_QUESTION_HEAR);
    answers.age = field(IDC_QUESTION_AGE);
    answers.sex = field(IDC_QUESTION_SEX);
    answers.firstTime = field(IDC_QUESTION_FIRST_TIME);
    answers.updates = IsDlgButtonChecked(dialog, IDC_QUESTION_UPDATES) == BST_CHECKED;
    runMailSendingDialog(dialog, instance, "Sending Questionaire...", mailServer(mail),
                         hostMail(mail.feedbackAddress, kQuestionnaireSubject, questionnaireText(answers)));
}

}  // namespace

void runQuestionnaire(HWND owner, HINSTANCE instance, const MailSettings& mail) {
    Questionnaire questionnaire{instance, mail};
    DialogBoxParam(instance, MAKEINTRESOURCE(IDD_QUESTIONNAIRE), owner, &Questionnaire::proc,
                   reinterpret_cast<LPARAM>(&questionnaire));
}
