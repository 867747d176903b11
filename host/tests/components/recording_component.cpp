// A recording component library: built under several names with different
// types, it logs every export call into the shared recorder.
#include <algorithm>
#include <string>
#include <vector>

#include "recording_exports.h"
#include "winbase.h"

namespace {

#ifndef RECORDING_NO_PREFS
// The preferences pages named by RECORDING_PAGES ("a|b"), as the chain of
// PrefEntry nodes getPrefEntries answers.
struct PageChain {
    // The nodes point into these strings, so the names must be complete before the nodes are
    // filled and must not change afterwards. A copied PageChain would still point into the one it
    // came from.
    std::vector<std::string> names;
    std::vector<PrefEntry> nodes;
    PageChain() {
        std::string pages = RECORDING_PAGES;
        for (size_t start = 0; start < pages.size();) {
            // Without a further bar, find answers npos, which min cuts to the length, so the next
            // start lies past the end and the loop stops. For "a|b" the ends are 1 and 3, giving
            // "a" and "b". An empty string gives no names, and a bar at the very end adds none.
            size_t end = std::min(pages.find('|', start), pages.size());
            names.push_back(pages.substr(start, end - start));
            start = end + 1;
        }
        // Sized once before linking: prev and next are addresses inside this vector, and growing
        // it later would leave them dangling.
        nodes.resize(names.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            nodes[i].name = names[i].c_str();
            nodes[i].prev = i ? &nodes[i - 1] : nullptr;
            nodes[i].next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
        }
    }
};

// The chain is built on the first call and stays in place, so the node pointers handed out by
// getPrefEntries remain valid from one call to the next.
PageChain& pageChain() {
    static PageChain chain;
    return chain;
}
#endif

// Turns the build's macros into a type that the shared template can take. Being in the unnamed
// namespace, it gives each library its own instantiation, so several of them loaded into one
// process do not merge their template statics.
struct LibraryId {
    static const char* name() { return RECORDING_NAME; }
    static const char* type() { return RECORDING_TYPE; }
    static int version() { return RECORDING_VERSION; }
    static int ordinal() { return RECORDING_ORDINAL; }
};

using R = recording::Exports<LibraryId>;

}  // namespace

// C linkage keeps the plain name for a lookup by name, and default visibility keeps the symbol
// exported even in a build that hides symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
    // The literals are joined at compile time, so RECORDING_NAME has to be a string literal: "msn"
    // logs "msn.detach". Other reasons leave no line in the log.
    if (reason == DLL_PROCESS_DETACH) recorderLog(RECORDING_NAME ".detach");
    return TRUE;
}

// Forwarders like this one hold no logic. The template's members have no C name of their own, so a
// function added there also needs an export here.
EXPORT const char* getDllType() { return R::getDllType(); }
EXPORT const char* getBuildTime() { return R::getBuildTime(); }
EXPORT const char* getPrefName() { return R::getPrefName(); }
EXPORT void setConfig(const char* d) { R::setConfig(d); }
EXPORT void setSkin(const char* d) { R::setSkin(d); }
EXPORT void setGlobal(const char* d) { R::setGlobal(d); }
EXPORT int32_t create(HWND w, HINSTANCE i) { return R::create(w, i); }
EXPORT void setConstraints(int32_t i, RECT* r) { R::setConstraints(i, r); }
EXPORT INT_PTR initControl(int32_t i, HWND p) { return R::initControl(i, p); }
#ifndef RECORDING_NO_PREFS
// The count comes from its own macro and not from the chain, so a build can claim a number that
// differs from the nodes it hands out. With RECORDING_NO_PREFS this whole group of names is absent
// from the library.
EXPORT int32_t getNumPrefEntries() { return RECORDING_PAGE_CLAIM; }
// Answers the head of the chain, or null without pages, because data() of an empty vector need not
// be null.
EXPORT PrefEntry* getPrefEntries() { return pageChain().nodes.empty() ? nullptr : pageChain().nodes.data(); }
EXPORT int32_t showPrefs(int32_t s, HWND d, const char* p) { return R::showPrefs(s, d, p); }
EXPORT void showPrefs2(HWND d, const char* e, int32_t a, int32_t b) { R::showPrefs2(d, e, a, b); }
EXPORT void prefOk() { R::prefOk(); }
EXPORT void prefApply() { R::prefApply(); }
EXPORT void prefCancel() { R::prefCancel(); }
#endif
EXPORT int32_t setVariableBool(const char* n, int32_t v) { return R::setVariableBool(n, v); }
EXPORT int32_t addCompPtr(int32_t e, void* p) { return R::addCompPtr(e, p); }
EXPORT void hideAll() { R::hideAll(); }
EXPORT void start() { R::start(); }
EXPORT void unload() { R::unload(); }
EXPORT int32_t toggleVisible() { return R::toggleVisible(); }
EXPORT int32_t getVersion() { return R::getVersion(); }
EXPORT void setNumber(int32_t n) { R::setNumber(n); }
EXPORT const char* getMediumName() { return R::getMediumName(); }
EXPORT const char* getMediumDescription() { return R::getMediumDescription(); }
EXPORT int32_t showConnectionDialog(int32_t s, HWND d) { return R::showConnectionDialog(s, d); }
EXPORT int32_t connectResult(int32_t c) { return R::connectResult(c); }
EXPORT int32_t showConnectionWizard(int32_t s, HWND w) { return R::showConnectionWizard(s, w); }
EXPORT int32_t connectionWizardOk() { return R::connectionWizardOk(); }
EXPORT int32_t connectionWizardCancel() { return R::connectionWizardCancel(); }
EXPORT void setDccPtr(DccInfoFn f) { R::setDccPtr(f); }
EXPORT int32_t sendToEngine(int32_t n, const char* w, const char* l) { return R::sendToEngine(n, w, l); }
EXPORT void fmmTrap(int32_t v) { R::fmmTrap(v); }
EXPORT void setWnd(HWND w) { R::setWnd(w); }
EXPORT int32_t info(int32_t k, void* r) { return R::info(k, r); }
EXPORT void setYoureOn(int32_t i) { R::setYoureOn(i); }
EXPORT void setMConstraints(int32_t l, int32_t t, int32_t r, int32_t b) { R::setMConstraints(l, t, r, b); }
EXPORT void setListResults(UpdateListFn f) { R::setListResults(f); }
EXPORT void setFmmTrap(FmmTrapFn f) { R::setFmmTrap(f); }
EXPORT void setSendToEngine(SendToEngineFn f) { R::setSendToEngine(f); }
EXPORT void addStuff(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                     int32_t h, int32_t i) {
    R::addStuff(a, b, c, d, e, f, g, h, i);
}
EXPORT void addPtr(int32_t a, int32_t b, void* p) { R::addPtr(a, b, p); }
EXPORT int32_t statusUpdate(HWND w, int32_t l, int32_t e, INT_PTR v, INT_PTR x) { return R::statusUpdate(w, l, e, v, x); }
EXPORT INT_PTR setGetList(MakeListFn f) { return R::setGetList(f); }
EXPORT int32_t setComponents(int32_t c, HMODULE* m) { return R::setComponents(c, m); }
EXPORT void updateList(int32_t a, int32_t b, int32_t c, int32_t d) { R::updateList(a, b, c, d); }
EXPORT void setList(HWND w) { R::setList(w); }
