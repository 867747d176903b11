// The uninstaller's two dialogs and its steps, in their order.
#include "uninstaller.h"

#include <windows.h>

#include "dialog_helpers.h"
#include "host_settings.h"
#include "mail_sending_dialog.h"
#include "mail_texts.h"
#include "resource_ids.h"
#include "uninstall_sweep.h"

namespace {

// Asks for confirmation, optionally mails comments, and then removes the program. runUninstall
// keeps one Uninstaller on its stack and passes its address to the first dialog, which passes it
// on to the second; both dialogs are modal, so the object outlives them. Only IDOK from the first
// dialog starts the removal, and the second dialog's answer becomes the first one's. The mail
// settings and uninstall.ini lie under the program directory, so both are read before anything is
// deleted.
constexpr int kCommentsLimit = 4095;

// The dialog procedures are static because Windows calls them without an object; each finds its
// Uninstaller through the dialog instead.
struct Uninstaller {
    HINSTANCE instance;
    MailSettings mail;

    static INT_PTR CALLBACK confirmProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK commentsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};

// Dialog 148: "Un-Install" goes on, Cancel stops, "Comments..." asks for them first.
INT_PTR CALLBACK Uninstaller::confirmProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = dialogObject<Uninstaller>(dialog, message, lParam);
    // A message that comes before the object is attached is left to the default handling.
    if (!self) return FALSE;
    if (message == WM_INITDIALOG) {
        centreOnWorkArea(dialog);
        CheckDlgButton(dialog, IDC_UNINSTALL_DELETE_CONFIG, BST_CHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: EndDialog(dialog, IDOK); return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case IDC_UNINSTALL_COMMENTS: {
        INT_PTR answer = DialogBoxParam(self->instance, MAKEINTRESOURCE(IDD_UNINSTALL_COMMENTS), dialog,
                                        &Uninstaller::commentsProc, reinterpret_cast<LPARAM>(self));
        // Cancelling the comments, or failing to open their dialog (-1), cancels the whole
        // uninstall; only IDOK goes on.
        EndDialog(dialog, answer == IDOK ? IDOK : IDCANCEL);
        return TRUE;
    }
    default: return FALSE;
    }
}

// Dialog 150: the comments, mailed on "Uninstall" when "Send Comments" is checked.
INT_PTR CALLBACK Uninstaller::commentsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = dialogObject<Uninstaller>(dialog, message, lParam);
    if (!self) return FALSE;
    if (message == WM_INITDIALOG) {
        centreOnWorkArea(dialog);
        CheckDlgButton(dialog, IDC_UNINSTALL_SEND_COMMENTS, BST_CHECKED);
        // "Delete Config Files" mirrors the first dialog's and has no effect of its own.
        CheckDlgButton(dialog, IDC_UNINSTALL_DELETE_CONFIG,
                       IsDlgButtonChecked(GetParent(dialog), IDC_UNINSTALL_DELETE_CONFIG));
        // The edit control stops typing at the same limit that is used to read the text below, so
        // nothing typed is cut off.
        SendDlgItemMessage(dialog, IDC_UNINSTALL_COMMENTS, EM_LIMITTEXT, kCommentsLimit, 0);
        SetFocus(GetDlgItem(dialog, IDC_UNINSTALL_COMMENTS));
        // FALSE keeps the focus just set on the comments; TRUE would let the dialog manager move
        // it to its default control.
        return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDOK) {
        if (IsDlgButtonChecked(dialog, IDC_UNINSTALL_SEND_COMMENTS) == BST_CHECKED) {
            std::string comments = dialogItemText(dialog, IDC_UNINSTALL_COMMENTS, kCommentsLimit);
            // Mailing comes before EndDialog, while this dialog can still own the sending dialog
            // and nothing has been removed. The uninstall goes on whatever comes of it.
            runMailSendingDialog(dialog, self->instance, "Sending Comments...", mailServer(self->mail),
                                 hostMail(self->mail.uninstallAddress, kUninstallSubject, comments));
        }
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// programDir must end in a backslash, because file names are appended to it directly.
void runUninstall(HINSTANCE instance, const std::string& programDir, HostServices& services) {
    Uninstaller uninstaller{instance,
                            HostSettings(services, programDir + "users\\default\\tessivar.ini").mail()};
    if (DialogBoxParam(instance, MAKEINTRESOURCE(IDD_UNINSTALL_CONFIRM), nullptr, &Uninstaller::confirmProc,
                       reinterpret_cast<LPARAM>(&uninstaller)) != IDOK)
        return;

    std::string iniPath = programDir + "uninstall.ini";
    // The list is held in memory from here on, so the steps below do not need the file again.
    UninstallList list = readUninstallList(iniPath, programDir);
    if (list.startMenu) deleteProgramsFolder("Tessivar");
    if (list.addRemove) deleteUninstallKeys();
    if (list.desktop) deleteDesktopShortcut("Tessivar.lnk");
    deleteListedFiles(programDir, &list);
    // Left in place, uninstall.ini would keep the directory from being empty, and selfDelete could
    // not remove it.
    DeleteFile(iniPath.c_str());
    // This comes last of the removals because the directory can go only once the listed files and
    // the ini file are gone.
    selfDelete(programDir);
    services.messageBox(nullptr, "We hope you try our product again soon.", "Done", HostServices::BoxButtons::Ok);
}
