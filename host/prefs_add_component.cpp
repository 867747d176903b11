// The Add Component dialog: browsing a folder for libraries, the checks a
// library passes before it is added, and the pending records it appends.
#include "prefs_add_component.h"

#include <strings.h>

#include <vector>

#include <windows.h>
#include <shlobj.h>

#include "component_registry.h"
#include "dialog_helpers.h"
#include "host_services.h"
#include "resource_ids.h"

namespace {

// Lets the user gather libraries for one component category and appends them to the registry as
// pending. Browsing a folder fills the results list, add() checks the selected entry and queues
// it, and done() hands the whole queue to the registry. Until then the registry is only read, so
// cancelling simply drops the queue. The environment and category are held by reference and must
// outlive the modal run.
class AddComponentDialog {
public:
    AddComponentDialog(PrefsEnvironment& environment, const ComponentCategory& category)
        : m_env(environment), m_category(category) {}

    static INT_PTR CALLBACK proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void browse();
    void listDllFiles(const std::string& folder);
    void add();
    void done();
    void refuse(const char* text, const char* caption);
    // The path an entry of a list carries; empty for none.
    std::string pathOf(int listId, LRESULT index);
    void addEntry(int listId, const std::string& text, std::vector<std::string>& paths, const std::string& path);

    PrefsEnvironment& m_env;
    const ComponentCategory& m_category;
    HWND m_dialog = nullptr;
    // Each list entry's item data indexes its list's paths; -1 carries none.
    std::vector<std::string> m_results;
    // Grows only, in the order of adding, so the indexes kept as item data stay valid; its size is
    // also the count checked against the category's limit.
    std::vector<std::string> m_toBeAdded;
};

INT_PTR CALLBACK AddComponentDialog::proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = dialogObject<AddComponentDialog>(dialog, message, lParam);
    if (!self) return FALSE;
    if (message == WM_INITDIALOG) {
        self->m_dialog = dialog;
        return TRUE;
    }
    // BN_CLICKED is zero, as is the high word of the IDCANCEL that the Esc key sends, so this
    // filter lets Esc through.
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_ADD_BROWSE: self->browse(); break;
    case IDC_COMPONENT_ADD: self->add(); break;
    case IDC_ADD_REMOVE: break;  // entries are not taken back
    case IDOK: self->done(); break;
    case IDCANCEL: EndDialog(dialog, -1); break;
    default: return FALSE;
    }
    return TRUE;
}

void AddComponentDialog::refuse(const char* text, const char* caption) {
    m_env.services.messageBox(m_dialog, text, caption, HostServices::BoxButtons::Ok);
}

void AddComponentDialog::addEntry(int listId, const std::string& text, std::vector<std::string>& paths,
                                  const std::string& path) {
    LRESULT index = SendDlgItemMessage(m_dialog, listId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // List box errors are negative. Leaving before the path is stored keeps the paths free of
    // entries that no row refers to.
    if (index < 0) return;
    // A sorted list box may insert the text anywhere, so the row number cannot stand for the path.
    // The third path stored gets 2, whichever row shows it.
    LPARAM data = -1;
    if (!path.empty()) {
        data = static_cast<LPARAM>(paths.size());
        paths.push_back(path);
    }
    SendDlgItemMessage(m_dialog, listId, LB_SETITEMDATA, index, data);
}

std::string AddComponentDialog::pathOf(int listId, LRESULT index) {
    const std::vector<std::string>& paths = listId == IDC_ADD_RESULTS ? m_results : m_toBeAdded;
    // With no selection LB_GETCURSEL gives LB_ERR, which is -1, so the result is an empty path,
    // the same as for a row that carries none.
    LRESULT data = index < 0 ? -1 : SendDlgItemMessage(m_dialog, listId, LB_GETITEMDATA, index, 0);
    return data >= 0 && static_cast<size_t>(data) < paths.size() ? paths[data] : std::string();
}

void AddComponentDialog::browse() {
    BROWSEINFO info{};
    info.hwndOwner = m_dialog;
    info.lpszTitle = "Please choose the location of your components";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolder(&info);
    if (!chosen) return;
    char folder[MAX_PATH] = {};
    bool found = SHGetPathFromIDList(chosen, folder);
    // The caller owns the item list the shell returned; freeing it before the check covers the
    // failing path as well.
    CoTaskMemFree(chosen);
    if (!found) return;
    SetDlgItemText(m_dialog, IDC_ADD_DIRECTORY, folder);
    listDllFiles(folder);
}

void AddComponentDialog::listDllFiles(const std::string& folder) {
    SendDlgItemMessage(m_dialog, IDC_ADD_RESULTS, LB_RESETCONTENT, 0, 0);
    // Cleared together with the rows, since new item data counts from zero again and would
    // otherwise pick paths of the previous folder.
    m_results.clear();
    // The root "C:\" stays as it is, while "C:\Parts" gains a backslash, so a name can be appended
    // directly.
    std::string directory = !folder.empty() && folder.back() == '\\' ? folder : folder + "\\";
    std::vector<std::string> names = m_env.services.listFiles(directory, "*.dll");
    for (const std::string& name : names) addEntry(IDC_ADD_RESULTS, name, m_results, directory + name);
    // The empty path gives this row -1 as item data, so add() refuses it like a missing selection.
    if (names.empty()) addEntry(IDC_ADD_RESULTS, "No Files Found (*.dll)", m_results, "");
}

void AddComponentDialog::add() {
    LRESULT selected = SendDlgItemMessage(m_dialog, IDC_ADD_RESULTS, LB_GETCURSEL, 0, 0);
    std::string path = pathOf(IDC_ADD_RESULTS, selected);
    if (path.empty()) return refuse("Please select a valid file or new directory.", "Invalid file selected.");
    // A negative limit means no limit. With a limit of 2, two paths are queued and the third is
    // refused.
    if (m_category.limit >= 0 && static_cast<int>(m_toBeAdded.size()) >= m_category.limit)
        return refuse("You have reached the maximum amount of components you can add to this type.",
                            "Please remove or select Add all if you are done.");
    for (const std::string& queued : m_toBeAdded)
        if (sameWord(queued.c_str(), path.c_str(), MAX_PATH + 1))
            return refuse("File already exists in add list, not added.", "File already exists.");
    if (m_env.registry.containsPath(path))
        return refuse("File already exists in original list, not added.", "File already exists.");

    HostServices& services = m_env.services;
    // The checks so far need only the path, so a duplicate is refused without being loaded. From
    // here on, each way out must release the library.
    HMODULE library = services.loadLibrary(path);
    if (!library) return refuse("Does not seem to be a valid file.", "Not a valid file.");
    // getDllType, getPrefName and getBuildTime share one shape.
    auto text = [&](const char* name) -> const char* {
        auto fn = reinterpret_cast<GetDllTypeFn>(services.findExport(library, name));
        return fn ? fn() : nullptr;
    };
    // The returned text may lie in the library's own memory, so it is compared before the library
    // is released.
    const char* type = text("getDllType");
    if (!sameWord(type, m_category.type)) {
        services.releaseLibrary(library);
        return refuse("This component is not of the same type.  Please return back and select a different "
                            "file or file type.",
                            "No correct type.");
    }
    // Built into a string of its own while the library is still loaded; after the release the
    // exported texts may no longer be readable.
    std::string label = componentLabel(text("getPrefName"), text("getBuildTime"), path);
    services.releaseLibrary(library);
    addEntry(IDC_ADD_TO_BE_ADDED, label, m_toBeAdded, path);
}

void AddComponentDialog::done() {
    if (m_toBeAdded.empty())
        return refuse("Please select something to be added or hit cancel.", "Nothing selected to add.");
    // The empty queue was refused above, so a run ended by IDOK returns at least 1.
    for (const std::string& path : m_toBeAdded) m_env.registry.append(path, Pending::Yes);
    EndDialog(m_dialog, static_cast<INT_PTR>(m_toBeAdded.size()));
}

}  // namespace

// Returns the number of libraries appended, or -1 both for cancel and when DialogBoxParam fails to
// create the dialog.
int runAddComponent(PrefsEnvironment& environment, const ComponentCategory& category, HWND owner,
                    HINSTANCE instance) {
    AddComponentDialog dialog(environment, category);
    return static_cast<int>(DialogBoxParam(instance, MAKEINTRESOURCE(IDD_ADD_COMPONENT), owner,
                                           &AddComponentDialog::proc, reinterpret_cast<LPARAM>(&dialog)));
}
