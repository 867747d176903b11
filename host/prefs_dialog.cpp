// The preferences dialog: its tree, page selection and buttons.
#include "prefs_dialog.h"

#include <strings.h>

#include <cstring>

#include "component_registry.h"
#include "dialog_helpers.h"
#include "prefs_host_pages.h"
#include "resource_ids.h"

namespace {

// Runs the preferences window and decides which page stands beside its tree. fillTree builds the
// tree from the host pages and the components that are not pending; a selection change then
// reaches select() as two texts, the item's and its parent's, and pages are looked up by those
// texts rather than by tree handles. Apply, OK and Cancel go to the components first and to the
// host pages after them. m_dialog is set by WM_INITDIALOG and cleared by WM_DESTROY, and the other
// methods take it as the sign that the window exists.
constexpr int kTreeX = 10, kTreeY = 10, kTreeWidth = 135, kTreeHeight = 220;
// A component's page list is its own; a count or a chain beyond this is not walked.
constexpr int kMaxComponentPages = 256;
constexpr size_t kMaxPageName = 255;

bool sameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

}  // namespace

// The pages keep a reference to the m_env member, not to the parameter. m_env must therefore stay
// declared before m_pages, and the object cannot be copied.
PrefsDialog::PrefsDialog(PrefsEnvironment environment)
    : m_env(environment), m_pages(makeHostPages(m_env)), m_special(makeSpecialPages()) {}

PrefsDialog::~PrefsDialog() { close(); }

void PrefsDialog::open(HWND owner, HINSTANCE instance) {
    if (m_dialog) {
        SetActiveWindow(m_dialog);
        SetFocus(m_dialog);
        return;
    }
    // Set before the window is created, because WM_INITDIALOG already selects "General", and
    // showing that page needs the instance.
    m_instance = instance;
    HWND created = CreateDialogParam(instance, MAKEINTRESOURCE(IDD_PREFERENCES), owner, &PrefsDialog::proc,
                                     reinterpret_cast<LPARAM>(this));
    if (created) ShowWindow(created, SW_SHOW);
}

HWND PrefsDialog::openHidden(HWND owner, HINSTANCE instance) {
    open(owner, instance);
    // Opening selects "General" and so shows its page; this takes it away again. If the window
    // could not be made, no page has a window to hide and the answer is null.
    hideAll();
    return m_dialog;
}

void PrefsDialog::close() {
    if (!m_dialog) return;
    // Neither ok nor cancel is passed on here: changes not yet applied are dropped, and the
    // components are not told.
    forEachPage(&PrefsPage::destroy);
    DestroyWindow(m_dialog);
}

INT_PTR CALLBACK PrefsDialog::proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = dialogObject<PrefsDialog>(dialog, message, lParam);
    if (!self) return FALSE;
    if (message == WM_INITDIALOG) {
        self->m_dialog = dialog;
        self->fillTree();
        return TRUE;
    }
    switch (message) {
    case WM_NOTIFY: {
        auto* notice = reinterpret_cast<const NMTREEVIEW*>(lParam);
        if (notice->hdr.idFrom == IDC_PREFS_TREE && notice->hdr.code == TVN_SELCHANGED)
            self->onSelectionChanged(notice->itemNew.hItem);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) self->finish(true);
        else if (LOWORD(wParam) == IDCANCEL) self->finish(false);
        else if (LOWORD(wParam) == IDC_APPLY) self->apply();
        return TRUE;
    case WM_CLOSE:
        // Closing the window by its frame counts as Cancel.
        self->finish(false);
        return TRUE;
    case WM_DESTROY:
        // The window keeps no pointer to the object past its end, and the null m_dialog lets the
        // next open() build a new window.
        SetWindowLongPtr(dialog, DWLP_USER, 0);
        self->m_dialog = nullptr;
        self->m_tree = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

void PrefsDialog::fillTree() {
    m_tree = createTreeView(m_dialog, IDC_PREFS_TREE, kTreeX, kTreeY, kTreeWidth, kTreeHeight);
    // The first page becomes the root and the remaining ones hang below it, which is why loops
    // over the named pages start at 1.
    HTREEITEM general = insertTreeItem(m_tree, nullptr, m_pages.front()->name());
    for (size_t i = 1; i < m_pages.size(); ++i) {
        HTREEITEM page = insertTreeItem(m_tree, general, m_pages[i]->name());
        for (const auto& child : m_pages[i]->children()) insertTreeItem(m_tree, page, child->name());
    }
    TreeView_Expand(m_tree, general, TVE_EXPAND);

    HTREEITEM components = insertTreeItem(m_tree, nullptr, "Components");
    ComponentRegistry& registry = m_env.registry;
    for (int i = 0; i < registry.count(); ++i) {
        ComponentRecord* record = registry.record(i);
        if (record->pending()) continue;
        HTREEITEM item = insertTreeItem(m_tree, components, record->label());
        // The walk ends at the count, at a missing node or at a node without a name.
        int count = std::min(record->getNumPrefEntries(), kMaxComponentPages);
        // The component is not asked for its list when it reports zero or a negative number of
        // pages.
        const PrefEntry* entry = count > 0 ? record->getPrefEntries() : nullptr;
        bool any = false;
        for (int n = 0; n < count && entry && entry->name; ++n, entry = entry->next) {
            // At most 255 characters of a name are read, so a name of 300 is cut to its first 255.
            insertTreeItem(m_tree, item, std::string(entry->name, strnlen(entry->name, kMaxPageName)));
            any = true;
        }
        if (any) TreeView_Expand(m_tree, item, TVE_EXPAND);
    }
    TreeView_Expand(m_tree, components, TVE_EXPAND);
    TreeView_EnsureVisible(m_tree, general);
    // Selecting "General" shows its page through the selection notice.
    TreeView_SelectItem(m_tree, general);
}

void PrefsDialog::onSelectionChanged(HTREEITEM item) {
    select(treeItemText(m_tree, item), treeItemText(m_tree, TreeView_GetParent(m_tree, item)));
}

void PrefsDialog::hideAll() {
    for (const auto& page : m_pages) page->hide();
    for (const auto& page : m_special) page->hide();
}

void PrefsDialog::showPage(PrefsPage& page) { page.show(m_dialog, m_instance); }

void PrefsDialog::showHostPage(const std::string& name) {
    for (size_t i = 1; i < m_pages.size(); ++i) {
        if (sameText(name, m_pages[i]->name().c_str())) {
            showPage(*m_pages[i]);
            return;
        }
    }
}

bool PrefsDialog::selectComponents(const std::string& itemText, const std::string& parentText) {
    // Under "Components" the item is a component; deeper it is one of its pages.
    const std::string& label = parentText == "Components" ? itemText : parentText;
    bool noPrefs = false;
    ComponentRegistry& registry = m_env.registry;
    for (int i = 0; i < registry.count(); ++i) {
        ComponentRecord* record = registry.record(i);
        if (record->pending()) continue;
        // Each loaded component hears of each selection: those with another label are called with
        // false, so that a page shown earlier does not stay. Components sharing a label are all
        // asked to show.
        if (record->label() != label) {
            record->showPrefs(false, m_dialog, nullptr);
        } else if (!record->showPrefs(true, m_dialog, itemText.c_str())) {
            noPrefs = true;
        }
    }
    return noPrefs;
}

void PrefsDialog::select(const std::string& itemText, const std::string& parentText) {
    if (!m_dialog) return;
    hideAll();
    // Index 0 is the "No Prefs" page, used when a matching component answers that it showed
    // nothing.
    if (selectComponents(itemText, parentText)) showPage(*m_special[0]);

    PrefsPage* shown = nullptr;
    if (sameText(itemText, "General")) {
        shown = m_pages.front().get();
    } else if (sameText(parentText, "General")) {
        for (size_t i = 1; i < m_pages.size() && !shown; ++i)
            if (sameText(itemText, m_pages[i]->name().c_str())) shown = m_pages[i].get();
    } else {
        // For "License" under "About" the parent names a host page and the item one of its
        // children. A component's item also comes here, but its parent matches no host page, so
        // nothing covers the component's own page.
        for (size_t i = 1; i < m_pages.size() && !shown; ++i)
            if (sameText(parentText, m_pages[i]->name().c_str())) shown = m_pages[i]->child(itemText);
    }
    if (shown) showPage(*shown);
    else if (itemText == "Components") showPage(*m_special[1]);
}

void PrefsDialog::forEachPage(void (PrefsPage::*action)()) {
    for (const auto& page : m_pages) (page.get()->*action)();
    for (const auto& page : m_special) (page.get()->*action)();
}

void PrefsDialog::apply() {
    ComponentRegistry& registry = m_env.registry;
    // Pending components are passed over here as in the other loops, since they are not loaded
    // until the next start.
    for (int i = 0; i < registry.count(); ++i)
        if (!registry.record(i)->pending()) registry.record(i)->prefApply();
    forEachPage(&PrefsPage::apply);
}

void PrefsDialog::finish(bool accepted) {
    ComponentRegistry& registry = m_env.registry;
    for (int i = 0; i < registry.count(); ++i) {
        ComponentRecord* record = registry.record(i);
        if (record->pending()) continue;
        if (accepted) record->prefOk();
        else record->prefCancel();
    }
    // Both actions destroy the page windows but keep the page objects, which make their windows
    // again when next shown.
    forEachPage(accepted ? &PrefsPage::ok : &PrefsPage::cancel);
    if (m_tree) DestroyWindow(m_tree);
    DestroyWindow(m_dialog);
}
