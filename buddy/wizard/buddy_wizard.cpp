// The buddy wizard's pages, its tree of groups and buddies, the medium
// list, and the calls into the chosen medium.
#include "wizard/buddy_wizard.h"

#include <cstdio>

#include "commctrl.h"
#include "commdlg.h"
#include "component_exports.h"
#include "dialogs/set_variable_dialog.h"
#include "buddy_resource_ids.h"
#include "route.h"
#include "window/buddy_window.h"

namespace buddy {
namespace {

// Runs a two-page modeless dialog whose second page is filled by a chat medium's module. Page 1
// shows the owner's groups and buddies as tree items that carry row ids, and picked() turns the
// selection back into names through the owner's view. next() checks the choices, hides the page 1
// controls and calls the medium; done() and cancel() then report to that same medium, and back()
// returns to page 1. m_page decides what the OK button does and whether a tree change is shown at
// once or kept for later in m_treeStale.
constexpr int kFirstPageControls[] = {IDC_CREATE_GROUP,  IDC_CREATE_BUDDY, IDC_WIZARD_TREE,    IDC_WIZARD_MEDIUM,
                                      IDC_OVERRIDE_GROUPS, IDC_IMPORT,     IDC_OVERRIDE_NOTE,  IDC_ADD_DELETE_BOX,
                                      IDC_IMPORT_TEXT,   IDC_ADD_TEXT,     IDC_MEDIUM_BOX,     IDC_WIZARD_HELP};

// A null module and a missing export both give null, so callers need to test only the returned
// pointer.
template <typename Function>
Function exportOf(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// The pointer is good only as long as the optional it came from is alive and unchanged; next()
// keeps its copies in locals for the whole call into the medium.
const char* textOrNull(const std::optional<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}

HTREEITEM insertItem(HWND tree, HTREEITEM parent, const std::string& text, int32_t row)
{
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text.c_str());
    insert.item.lParam = row;
    return TreeView_InsertItem(tree, &insert);
}

}  // namespace

// The dialog holds a raw pointer to this object in DWLP_USER, so even a hidden one has to be
// destroyed before the object goes.
BuddyWizard::~BuddyWizard()
{
    if (m_dialog)
        DestroyWindow(m_dialog);
}

void BuddyWizard::show(bool shown, int32_t preselectedRow)
{
    if (!shown) {
        if (m_dialog)
            ShowWindow(m_dialog, SW_HIDE);
        return;
    }
    if (m_dialog) {
        ShowWindow(m_dialog, SW_SHOW);
        return;
    }
    // Stored before the dialog is created, because WM_INITDIALOG arrives inside CreateDialogParam
    // and initialise() reads it there.
    m_preselectedRow = preselectedRow;
    CreateDialogParam(m_owner.module(), MAKEINTRESOURCE(IDD_BUDDY_WIZARD), m_owner.window(),
                      &BuddyWizard::dialogProcedure, reinterpret_cast<LPARAM>(this));
}

void BuddyWizard::treeChanged()
{
    if (!m_dialog)
        return;
    // The tree is hidden on page 2, so the refill waits until back() finds the flag.
    if (m_page != 1) {
        m_treeStale = true;
        return;
    }
    // The selected row is read before fillTree empties the tree. If that group or buddy is gone,
    // picked() gives row -1.
    fillTree(picked().row);
}

INT_PTR CALLBACK BuddyWizard::dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* wizard = reinterpret_cast<BuddyWizard*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        wizard->m_dialog = dialog;
        wizard->initialise();
        // FALSE keeps the dialog manager from moving the focus, which initialise() has already set
        // to the tree.
        return FALSE;
    }
    auto* wizard = reinterpret_cast<BuddyWizard*>(GetWindowLongPtr(dialog, DWLP_USER));
    // Messages that come before WM_INITDIALOG find no wizard pointer, and those sent while end()
    // destroys the dialog find m_dialog already cleared; both get default handling.
    return wizard && wizard->m_dialog == dialog ? wizard->handle(message, wParam, lParam) : FALSE;
}

void BuddyWizard::initialise()
{
    m_page = 1;
    m_pageMedium = nullptr;
    m_treeStale = false;
    RECT place;
    GetWindowRect(m_dialog, &place);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    SetWindowPos(m_dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    fillTree(m_preselectedRow);
    HWND media = GetDlgItem(m_dialog, IDC_WIZARD_MEDIUM);
    // The prompt is only the box's text and not an entry, so chosenMedium() stays null until a
    // medium is picked.
    SetWindowText(media, "Please select a medium");
    for (HMODULE module : m_owner.mediumModules()) {
        auto name = exportOf<GetMediumNameFn>(module, "getMediumName");
        const char* text = name ? name() : nullptr;
        const LRESULT index =
            SendMessage(media, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : "Unknown Medium"));
        // The module is attached at the index the box returned, since a sorted box need not keep
        // the order of adding. Negative results are errors and get no data.
        if (index >= 0)
            SendMessage(media, CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(module));
    }
    ShowWindow(GetDlgItem(m_dialog, IDC_WIZARD_BACK), SW_HIDE);
    SetFocus(GetDlgItem(m_dialog, IDC_WIZARD_TREE));
}

// Rebuilds the whole tree, which makes old item handles useless; the selection is therefore
// carried over as a row id. If no row matches, no item is selected here.
void BuddyWizard::fillTree(int32_t selectedRow)
{
    HWND tree = GetDlgItem(m_dialog, IDC_WIZARD_TREE);
    TreeView_DeleteAllItems(tree);
    HTREEITEM selected = nullptr;
    for (const auto& group : m_owner.view().groups()) {
        HTREEITEM groupItem = insertItem(tree, TVI_ROOT, group->name, group->rowId);
        if (group->rowId == selectedRow)
            selected = groupItem;
        for (const auto& buddy : group->buddies) {
            HTREEITEM buddyItem = insertItem(tree, groupItem, buddy->name, buddy->rowId);
            if (buddy->rowId == selectedRow)
                selected = buddyItem;
        }
        // Expanding comes after the buddies are in, as an item without children cannot be
        // expanded.
        TreeView_Expand(tree, groupItem, TVE_EXPAND);
    }
    if (selected)
        TreeView_SelectItem(tree, selected);
    m_treeStale = false;
}

// Looks the item's row id up in the view instead of trusting the item's text. With no selection,
// or a row that is no longer found, both flags stay false and the names stay empty.
BuddyWizard::Picked BuddyWizard::picked() const
{
    Picked picked;
    HWND tree = GetDlgItem(m_dialog, IDC_WIZARD_TREE);
    HTREEITEM item = TreeView_GetSelection(tree);
    if (!item)
        return picked;
    TVITEM data{};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    if (!TreeView_GetItem(tree, &data))
        return picked;
    const RowOwner owner = m_owner.view().findRowOwner(static_cast<int32_t>(data.lParam));
    if (owner.group) {
        picked.isGroup = true;
        picked.group = owner.group->name;
        picked.row = owner.group->rowId;
    } else if (owner.buddy) {
        picked.isBuddy = true;
        picked.group = owner.buddy->group->name;
        picked.buddy = owner.buddy->name;
        picked.row = owner.buddy->rowId;
    }
    return picked;
}

HMODULE BuddyWizard::chosenMedium() const
{
    HWND media = GetDlgItem(m_dialog, IDC_WIZARD_MEDIUM);
    const LRESULT index = SendMessage(media, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return nullptr;
    return reinterpret_cast<HMODULE>(SendMessage(media, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

INT_PTR BuddyWizard::handle(UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        if (m_page == 1)
            next();
        else
            done();
        return TRUE;
    case IDCANCEL:
        cancel();
        return TRUE;
    case IDC_WIZARD_BACK:
        back();
        return TRUE;
    case IDC_CREATE_GROUP:
        createGroup();
        return TRUE;
    case IDC_CREATE_BUDDY:
        createBuddy();
        return TRUE;
    case IDC_IMPORT: {
        const bool import = IsDlgButtonChecked(m_dialog, IDC_IMPORT) == BST_CHECKED;
        EnableWindow(GetDlgItem(m_dialog, IDC_OVERRIDE_GROUPS), import);
        EnableWindow(GetDlgItem(m_dialog, IDC_OVERRIDE_NOTE), import);
        return TRUE;
    }
    case IDC_WIZARD_HELP:
        m_owner.host().route("tessivar", TESSIVAR_SHOW_HELP, 0, const_cast<char*>("help-buddy.html"));
        return TRUE;
    default:
        return FALSE;
    }
}

void BuddyWizard::showFirstPage(bool shown)
{
    for (int id : kFirstPageControls)
        ShowWindow(GetDlgItem(m_dialog, id), shown ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(m_dialog, IDC_WIZARD_BACK), shown ? SW_HIDE : SW_SHOW);
}

// Each check returns before showFirstPage(false), so a refused step leaves page 1 as it was.
// Without import a buddy must be selected; with import a group must be, unless the groups are
// overridden, when no selection is needed.
void BuddyWizard::next()
{
    const Picked item = picked();
    const bool import = IsDlgButtonChecked(m_dialog, IDC_IMPORT) == BST_CHECKED;
    const bool override = IsDlgButtonChecked(m_dialog, IDC_OVERRIDE_GROUPS) == BST_CHECKED;
    if (!import && !item.isBuddy) {
        MessageBox(m_dialog, "Please select a buddy to add the server entry to.", "Please select/create a buddy",
                   MB_OK);
        return;
    }
    if (import && !override && !item.isGroup) {
        MessageBox(m_dialog, "Please select a group to import your buddies to.", "Please select/create a group",
                   MB_OK);
        return;
    }
    std::optional<std::string> group = item.group;
    std::optional<std::string> buddy = item.buddy;
    if (import) {
        // The selected item's name, whatever it is, goes as the group.
        group = item.isBuddy ? item.buddy : item.group;
        buddy.reset();
    }
    HMODULE medium = chosenMedium();
    if (!medium) {
        MessageBox(m_dialog, "Please select a medium", "Please select a medium.", MB_OK);
        return;
    }
    showFirstPage(false);
    char path[MAX_PATH] = "*.*";
    if (import) {
        OPENFILENAME choice{};
        choice.lStructSize = sizeof choice;
        choice.hwndOwner = m_dialog;
        // Names and patterns alternate, each ended by a null; the literal's own terminator adds
        // the second null that closes the list.
        choice.lpstrFilter = "All (*.*)\0*.*\0Mirc Notify List (*.ini)\0*.ini\0AIM Buddy List (*.BLT)\0*.blt\0"
                             "ICQ (*.IDX)\0*.idx\0";
        choice.nFilterIndex = 1;
        choice.lpstrFile = path;
        choice.nMaxFile = sizeof path;
        choice.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING;
        // A cancelled file dialog does not stop the step: the medium is still called, with "*.*"
        // as the path, the same value it gets without import.
        if (!GetOpenFileName(&choice))
            std::snprintf(path, sizeof path, "%s", "*.*");
    }
    if (auto showPage = exportOf<BuddyWizardShowFn>(medium, "buddyWizardShow"))
        showPage(1, m_dialog, textOrNull(group), textOrNull(buddy), import ? 1 : 0, override ? 1 : 0, path);
    SetDlgItemText(m_dialog, IDOK, "Done");
    // Remembered so that done() and cancel() reach the medium whose page was opened.
    m_pageMedium = medium;
    m_page = 2;
}

// A nonzero answer from the medium keeps page 2 open; zero, or a medium without the export, closes
// the wizard.
void BuddyWizard::done()
{
    auto ok = exportOf<BuddyWizardOkFn>(m_pageMedium, "buddyWizardOk");
    if (!ok || ok() == 0)
        end();
}

// The medium is told only if its page was opened; the dialog is destroyed on either page.
void BuddyWizard::cancel()
{
    if (m_page == 2) {
        if (auto cancelPage = exportOf<BuddyWizardCancelFn>(m_pageMedium, "buddyWizardCancel"))
            cancelPage();
    }
    end();
}

void BuddyWizard::back()
{
    if (m_page != 2)
        return;
    auto showPage = exportOf<BuddyWizardShowFn>(chosenMedium(), "buddyWizardShow");
    // A medium that answers 1 to the hide call keeps its page, and nothing has been changed yet at
    // this point.
    if (showPage && showPage(0, nullptr, nullptr, nullptr, 0, 0, nullptr) == 1)
        return;
    showFirstPage(true);
    SetDlgItemText(m_dialog, IDOK, "Next >>");
    m_page = 1;
    // Catches up on changes that treeChanged() put off during page 2.
    if (m_treeStale)
        fillTree(picked().row);
}

void BuddyWizard::createGroup()
{
    auto name = askForText(m_owner.module(), m_dialog, "Add Group", "Group", "");
    if (!name)
        return;
    BuddyGroup& group = m_owner.view().findOrAddGroup(*name, Save::Yes);
    // The new group becomes the selection, so a buddy can be created in it straight away.
    fillTree(group.rowId);
}

void BuddyWizard::createBuddy()
{
    const Picked item = picked();
    if (!item.isGroup) {
        MessageBox(m_dialog, "A group must be selected", "Please select a group", MB_OK);
        return;
    }
    auto name = askForText(m_owner.module(), m_dialog, "Add Buddy", "Buddy", "");
    // Looked up again: the group may have gone while the dialog was open.
    const RowOwner owner = m_owner.view().findRowOwner(item.row);
    if (!name || !owner.group)
        return;
    Buddy& buddy = m_owner.view().findOrAddBuddy(*owner.group, *name, Save::Yes);
    fillTree(buddy.rowId);
}

// m_dialog is cleared first, so messages sent during DestroyWindow no longer reach handle(), and
// the next show() builds a new dialog.
void BuddyWizard::end()
{
    HWND dialog = m_dialog;
    m_dialog = nullptr;
    m_page = 1;
    if (dialog)
        DestroyWindow(dialog);
}

}  // namespace buddy
