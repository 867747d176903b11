// The offer and chat dialogs (resources 112, 135 and 136) and the file
// dialogs with their child template 111 and hook.
#include "engine/offer_dialogs.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>

#include "engine/engine_commands.h"
#include "resource_ids.h"

namespace peerdeck {
namespace {

// Puts modal questions to the user and hands the answers back as values. Each question with its
// own template gets a context struct on the caller's stack, whose address travels through the init
// parameter or lCustData; it stays valid because the call returns only after the dialog has
// closed. Procedures that need the context after initialization keep it in DWLP_USER. The open and
// save dialogs share one child template and one hook, which checks the choice at CDN_FILEOK while
// the dialog can still be kept open.
constexpr char kWarning[] =
    "Warning.  As with all files downloaded from the internet, this file may be a virus or other malicious "
    "software.  Please make sure you know the sender and run the file through a virus scanner prior to running "
    "the software.";
// A filter list ends with two nulls: the written one after the pattern and the literal's own
// terminator.
constexpr char kAllFiles[] = "All (*.*)\0*.*\0";
constexpr int kChatNickLength = 255;

// Gives null until WM_INITDIALOG has stored the pointer. Messages such as WM_SETFONT arrive before
// that, so callers test the result.
template <typename Context>
Context* contextOf(HWND dialog)
{
    return reinterpret_cast<Context*>(GetWindowLongPtr(dialog, DWLP_USER));
}

// ---- Dialog 112: an incoming file -------------------------------------------

struct IncomingFile {
    // Both members are references, so the strings must outlive the modal call, as acceptFile's
    // parameters do.
    const std::string& nick;
    const std::string& fileName;
};

INT_PTR CALLBACK incomingFileProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const auto* offer = reinterpret_cast<const IncomingFile*>(lParam);
        SetDlgItemText(dialog, IDC_NICK, offer->nick.c_str());
        SetDlgItemText(dialog, IDC_FILE, offer->fileName.c_str());
        SetDlgItemText(dialog, IDC_WARNING, kWarning);
        SetFocus(GetDlgItem(dialog, IDC_ACCEPT));
        // FALSE leaves the focus on the Accept button; TRUE would let the dialog manager move it
        // to its own default control.
        return FALSE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDC_ACCEPT:
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL:
    case IDC_DENY:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- Dialog 136: resume or overwrite an existing file -----------------------

enum ResumeAnswer : INT_PTR { kCancelSave = 0, kResume = 1, kOverwrite = 2 };

struct ExistingFile {
    std::string nick;
    std::string path;
    int64_t localSize = 0;
    int64_t remoteSize = 0;
};

// The value given to EndDialog comes back as the result of DialogBoxParam in confirmSavePath,
// which maps it to resume, overwrite or refuse.
INT_PTR CALLBACK resumeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const auto* file = reinterpret_cast<const ExistingFile*>(lParam);
        SetDlgItemText(dialog, IDC_NICK, file->nick.c_str());
        SetDlgItemText(dialog, IDC_FILE, file->path.c_str());
        SetDlgItemText(dialog, IDC_LOCAL_SIZE, std::to_string(file->localSize).c_str());
        SetDlgItemText(dialog, IDC_REMOTE_SIZE, std::to_string(file->remoteSize).c_str());
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: EndDialog(dialog, kResume); return TRUE;
    case IDC_OVERWRITE: EndDialog(dialog, kOverwrite); return TRUE;
    case IDCANCEL: EndDialog(dialog, kCancelSave); return TRUE;
    default: return FALSE;
    }
}

// The size of an existing file that may be written, or none.
std::optional<int64_t> writableFileSize(const char* path)
{
    if (!path || !*path)
        return std::nullopt;
    // This mode needs an existing file and neither creates nor truncates it, so asking for the
    // size leaves the contents as they were.
    FILE* file = tvFopen(path, "r+b");
    if (!file)
        return std::nullopt;
    std::fseek(file, 0, SEEK_END);
    const int64_t size = ftello(file);
    std::fclose(file);
    // A size that cannot be read counts as 0 instead of none, so the file is still treated as
    // existing and the user is still asked.
    return size < 0 ? 0 : size;
}

// ---- The file dialogs' child template and hook ------------------------------

struct FileChoice {
    // The hook needs the module to load dialog 136 on top of the save dialog.
    HINSTANCE module = nullptr;
    bool sending = false;
    // Sending: the nick box.
    const char* givenNick = nullptr;
    const std::vector<std::string>* nicks = nullptr;
    // The caller's buffer, which must hold OfferDialogs::kNickBuffer characters.
    char* nickBuffer = nullptr;
    // Receives the buffer's address as an integer once the nick has been read, and 0 again when
    // the nick is refused.
    INT_PTR* nickField = nullptr;
    // Receiving: what dialog 136 shows, and the answer.
    std::string offerNick;
    int64_t remoteSize = 0;
    // Set by confirmSavePath inside the hook and read by chooseSaveFile after the dialog has
    // closed.
    bool resume = false;
};

// A null first adds no entry, while "" adds a blank one; the send dialog uses the blank so that no
// remembered nick is preselected when none was given.
void fillNickBox(HWND dialog, const char* first, const std::vector<std::string>& nicks)
{
    if (first)
        SendDlgItemMessage(dialog, IDC_NICK, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(first));
    for (const std::string& nick : nicks)
        SendDlgItemMessage(dialog, IDC_NICK, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(nick.c_str()));
    SendDlgItemMessage(dialog, IDC_NICK, CB_SETCURSEL, 0, 0);
}

// Whether the nick box names someone to send to.
bool confirmSendNick(HWND child, FileChoice& choice)
{
    GetDlgItemText(child, IDC_NICK, choice.nickBuffer, static_cast<int>(OfferDialogs::kNickBuffer));
    *choice.nickField = reinterpret_cast<INT_PTR>(choice.nickBuffer);
    // At least two characters are needed: "a" is refused at once, "ab" goes on to isSafeNick.
    if (std::strlen(choice.nickBuffer) > 1 && isSafeNick(choice.nickBuffer))
        return true;
    // The child is only the embedded template; its parent is the file dialog the user sees, so
    // that one owns the message.
    MessageBox(GetParent(child), "Please select a nick to send to", "Error", MB_OK);
    *choice.nickField = 0;
    return false;
}

// Whether the chosen path may be saved to; an existing file asks first.
bool confirmSavePath(HWND child, FileChoice& choice, const char* path)
{
    // The hook can run again for a later press of the button, so each check starts without an
    // earlier resume answer.
    choice.resume = false;
    const std::optional<int64_t> existing = writableFileSize(path);
    // None means no file could be opened for writing at that path, and the path is accepted
    // without a question.
    if (!existing)
        return true;
    ExistingFile file{choice.offerNick, path, *existing, choice.remoteSize};
    // The resume dialog runs nested inside the save dialog. Cancelling it, or a failure to create
    // it (0 or -1), lands in the default branch and returns the user to choosing a path.
    switch (DialogBoxParam(choice.module, MAKEINTRESOURCE(IDD_RESUME), GetParent(child), resumeProc,
                           reinterpret_cast<LPARAM>(&file))) {
    case kResume: choice.resume = true; return true;
    case kOverwrite: return true;
    default: return false;
    }
}

UINT_PTR CALLBACK fileChoiceHook(HWND child, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // For an Explorer-style hook, lParam of WM_INITDIALOG is the OPENFILENAME itself, and its
        // lCustData carries the FileChoice put there by fileDialog.
        auto* choice = reinterpret_cast<FileChoice*>(reinterpret_cast<OPENFILENAME*>(lParam)->lCustData);
        SetWindowLongPtr(child, DWLP_USER, reinterpret_cast<LONG_PTR>(choice));
        if (choice->sending) {
            EnableWindow(GetDlgItem(child, IDC_NICK_LABEL), TRUE);
            EnableWindow(GetDlgItem(child, IDC_NICK), TRUE);
            fillNickBox(child, choice->givenNick ? choice->givenNick : "", *choice->nicks);
        }
        return TRUE;
    }
    auto* choice = contextOf<FileChoice>(child);
    if (message != WM_NOTIFY || !choice)
        return FALSE;
    const auto* notice = reinterpret_cast<const OFNOTIFY*>(lParam);
    // Other notifications share this header, so the code is tested before the file name is used.
    if (notice->hdr.code != CDN_FILEOK)
        return FALSE;
    const bool accepted = choice->sending ? confirmSendNick(child, *choice)
                                          : confirmSavePath(child, *choice, notice->lpOFN->lpstrFile);
    // A dialog procedure returns a notification's result through DWLP_MSGRESULT, which counts only
    // when the procedure returns TRUE. A nonzero result keeps the file dialog open.
    SetWindowLongPtr(child, DWLP_MSGRESULT, accepted ? 0 : 1);
    return TRUE;
}

// The returned struct holds plain pointers to file and choice, so both must live until the dialog
// call returns. The file buffer must have MAX_PATH characters and already hold the initial text.
OPENFILENAME fileDialog(HWND owner, HINSTANCE module, char* file, FileChoice& choice)
{
    OPENFILENAME info{};
    info.lStructSize = sizeof info;
    info.hwndOwner = owner;
    // With OFN_ENABLETEMPLATE this handle names the module that contains the child template.
    info.hInstance = module;
    info.lpstrFilter = kAllFiles;
    info.nFilterIndex = 1;
    info.lpstrFile = file;
    info.nMaxFile = MAX_PATH;
    info.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    info.lCustData = reinterpret_cast<LPARAM>(&choice);
    info.lpfnHook = fileChoiceHook;
    info.lpTemplateName = MAKEINTRESOURCE(IDD_FILE_CHOICE);
    return info;
}

// ---- Dialog 135: whom to chat with -----------------------------------------

struct ChatPartner {
    const std::vector<std::string>& nicks;
    // Starts with the caller's encryption setting and is overwritten only when OK is accepted.
    ChatChoice choice;
};

INT_PTR CALLBACK chatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        auto* partner = reinterpret_cast<ChatPartner*>(lParam);
        fillNickBox(dialog, nullptr, partner->nicks);
        CheckDlgButton(dialog, IDC_ENCRYPTED, partner->choice.encrypted ? BST_CHECKED : BST_UNCHECKED);
        SetFocus(GetDlgItem(dialog, IDC_NICK));
        return FALSE;
    }
    auto* partner = contextOf<ChatPartner>(dialog);
    if (message != WM_COMMAND || !partner)
        return FALSE;
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    if (LOWORD(wParam) != IDOK)
        return FALSE;
    // Holds 255 characters and the terminator; longer input is cut.
    char nick[kChatNickLength + 1] = {};
    GetDlgItemText(dialog, IDC_NICK, nick, sizeof nick);
    // "/dcc chat" needs someone to chat with.
    if (!isSafeNick(nick)) {
        MessageBox(dialog, "Please select a nick to chat with", "Error", MB_OK);
        // Returning without EndDialog keeps the dialog open for another try.
        return TRUE;
    }
    partner->choice.nick = nick;
    partner->choice.encrypted = IsDlgButtonChecked(dialog, IDC_ENCRYPTED) == BST_CHECKED;
    EndDialog(dialog, 1);
    return TRUE;
}

}  // namespace

bool OfferDialogs::acceptChat(const std::string& nick, bool encrypted) const
{
    const char* caption =
        encrypted ? "Accept a DCC Chat (Encrypted) from" : "Accept a DCC Chat (Non-encrypted) from";
    // The caption asks the question and the message text is just the nick. A box that cannot be
    // shown returns 0, which counts as a refusal.
    return MessageBox(m_owner, nick.c_str(), caption, MB_YESNO) == IDYES;
}

bool OfferDialogs::acceptFile(const std::string& nick, const std::string& fileName) const
{
    IncomingFile offer{nick, fileName};
    // Only 1 accepts: denying gives 0 and a dialog that cannot be created gives 0 or -1.
    return DialogBoxParam(m_module, MAKEINTRESOURCE(IDD_INCOMING_FILE), m_owner, incomingFileProc,
                          reinterpret_cast<LPARAM>(&offer)) == 1;
}

std::optional<SaveChoice> OfferDialogs::chooseSaveFile(const std::string& suggestedName, const std::string& nick,
                                                       int64_t remoteSize) const
{
    FileChoice choice;
    choice.module = m_module;
    choice.offerNick = nick;
    choice.remoteSize = remoteSize;
    char file[MAX_PATH] = {};
    // The "%s" keeps percent signs in the name from being read as formats; the copy is cut to 259
    // characters and terminated.
    std::snprintf(file, sizeof file, "%s", suggestedName.c_str());
    OPENFILENAME info = fileDialog(m_owner, m_module, file, choice);
    if (!GetSaveFileName(&info))
        return std::nullopt;
    // By now the dialog has replaced the suggested name in the buffer with the full path chosen.
    return SaveChoice{file, choice.resume};
}

SendChoice OfferDialogs::chooseFileToSend(const char* givenNick, const std::vector<std::string>& nicks,
                                          char* nickBuffer, INT_PTR* nickField) const
{
    FileChoice choice;
    choice.module = m_module;
    choice.sending = true;
    choice.givenNick = givenNick;
    choice.nicks = &nicks;
    choice.nickBuffer = nickBuffer;
    choice.nickField = nickField;
    char file[MAX_PATH] = "*.*";
    OPENFILENAME info = fileDialog(m_owner, m_module, file, choice);
    info.Flags |= OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT;
    SendChoice sent;
    sent.chosen = GetOpenFileName(&info);
    if (!sent.chosen) {
        // This must directly follow the failed call. It gives 0 when the user merely cancelled,
        // which tells that apart from a real failure.
        sent.error = CommDlgExtendedError();
        return sent;
    }
    sent.path = file;
    // The hook filled this buffer before it let the dialog close.
    sent.nick = nickBuffer;
    return sent;
}

std::optional<ChatChoice> OfferDialogs::choosePartner(const std::vector<std::string>& nicks, bool encrypted) const
{
    ChatPartner partner{nicks, {{}, encrypted}};
    if (DialogBoxParam(m_module, MAKEINTRESOURCE(IDD_DCC_CHAT), m_owner, chatProc,
                       reinterpret_cast<LPARAM>(&partner)) != 1)
        return std::nullopt;
    return partner.choice;
}

}  // namespace peerdeck
