// The exports of a recording component: every call is logged with its
// arguments. Id supplies name(), type(), version() and ordinal(); the same
// code serves the recording libraries and in-process test modules.
#pragma once

#include <map>
#include <string>

#include "component_exports.h"
#include "recorder.h"

namespace recording {

// A std::string must not be built from a null pointer, so null is logged as the word "null".
inline std::string text(const char* value) { return value ? value : "null"; }

// Small values are plain numbers (payloads that carry a value, test
// handles); real addresses differ from run to run and read "ptr".
inline std::string pointer(const void* value) {
    // For example, null reads "0", the handle 0x101 reads "257", and 4096 or more reads "ptr", so
    // expected log lines can be written out in a test.
    auto bits = reinterpret_cast<uintptr_t>(value);
    return bits < 4096 ? std::to_string(bits) : "ptr";
}

// Everything is static, so each member has a plain function address that can be exported or put in
// exportTable(). Each Id gets its own set of functions, which is how a call knows the name to log.
// Most members only log and return a fixed value.
template <class Id>
struct Exports {
    // The line is the component's name, a dot and the call, as in "talk.start()". Tests compare
    // these lines as whole strings, so changing the format of a call changes what they must
    // expect.
    static void log(const std::string& call) { recorderLog((std::string(Id::name()) + "." + call).c_str()); }
    template <class... Args>
    static std::string join(const Args&... args) {
        // A comma goes in front of an argument only when something has been joined already: "5"
        // and "0" give "5,0". An empty first argument therefore leaves no comma behind it.
        std::string joined;
        ((joined += (joined.empty() ? "" : ","), joined += args), ...);
        return joined;
    }
    static std::string n(int64_t value) { return std::to_string(value); }

    static const char* getDllType() { log("getDllType()"); return Id::type(); }
    // This and the other plain getters, such as getPrefName() and getMediumName(), do not log, so
    // reading them adds no line to a test's expected calls.
    static const char* getBuildTime() { return "Dec 21 2026"; }
    static const char* getPrefName() { return Id::name(); }
    static void setConfig(const char* dir) { log("setConfig(" + text(dir) + ")"); }
    static void setSkin(const char* dir) { log("setSkin(" + text(dir) + ")"); }
    static void setGlobal(const char* dir) { log("setGlobal(" + text(dir) + ")"); }
    static int32_t create(HWND, HINSTANCE) { log("create()"); return 1; }
    // The rectangle is read field by field, so r must point to one. The inner join puts it in
    // braces as a single argument, as in "setConstraints(1,{0,0,200,100})".
    static void setConstraints(int32_t i, RECT* r) {
        log("setConstraints(" + join(n(i), "{" + join(n(r->left), n(r->top), n(r->right), n(r->bottom)) + "}") + ")");
    }
    // The result stands in for a window handle and differs by index: 1 gives 257. It stays below
    // 4096 for small indexes, so pointer() prints it as a number.
    static INT_PTR initControl(int32_t i, HWND) { log("initControl(" + n(i) + ")"); return 0x100 + i; }
    // Zero entries go with the null that getPrefEntries() returns, so a caller that goes by the
    // count has nothing to read.
    static int32_t getNumPrefEntries() { return 0; }
    static PrefEntry* getPrefEntries() { return nullptr; }
    static int32_t showPrefs(int32_t show, HWND, const char* page) {
        log("showPrefs(" + join(n(show), text(page)) + ")");
        return 0;
    }
    static void showPrefs2(HWND, const char* entry, int32_t a, int32_t b) {
        log("showPrefs2(" + join(text(entry), n(a), n(b)) + ")");
    }
    static void prefOk() { log("prefOk()"); }
    static void prefApply() { log("prefApply()"); }
    static void prefCancel() { log("prefCancel()"); }
    static int32_t setVariableBool(const char* name, int32_t value) {
        log("setVariableBool(" + join(text(name), n(value)) + ")");
        return 0;
    }
    static int32_t addCompPtr(int32_t event, void* payload) {
        log("addCompPtr(" + join(n(event), pointer(payload)) + ")");
        // The result carries both the event and the component that answered: event 5 at ordinal 3
        // gives 53. With an ordinal of 10 the tens overlap, so event 1 gives 20, the same as event
        // 2 at ordinal 0.
        return event * 10 + Id::ordinal();
    }
    static void hideAll() { log("hideAll()"); }
    static void start() { log("start()"); }
    static void unload() { log("unload()"); }
    static int32_t toggleVisible() { log("toggleVisible()"); return 0; }
    static int32_t getVersion() { log("getVersion()"); return Id::version(); }
    static void setNumber(int32_t value) { log("setNumber(" + n(value) + ")"); }
    static const char* getMediumName() { return Id::name(); }
    static const char* getMediumDescription() { return "recording medium"; }
    // The page exports answer what the test scripted (recorderAnswer), 0 otherwise.
    static int32_t answered(const std::string& call) {
        // Logging comes first, so a watcher called with this line can still script the answer that
        // is looked up next.
        log(call);
        // The key is the same text as the logged line, arguments included, so
        // "oscar.connectResult(1)" and "oscar.connectResult(0)" are scripted separately.
        return recorderAnswer((std::string(Id::name()) + "." + call).c_str(), 0);
    }
    static int32_t showConnectionDialog(int32_t show, HWND) { return answered("showConnectionDialog(" + n(show) + ")"); }
    static int32_t connectResult(int32_t chosen) { return answered("connectResult(" + n(chosen) + ")"); }
    static int32_t showConnectionWizard(int32_t show, HWND) { return answered("showConnectionWizard(" + n(show) + ")"); }
    static int32_t connectionWizardOk() { return answered("connectionWizardOk()"); }
    static int32_t connectionWizardCancel() { return answered("connectionWizardCancel()"); }
    // The function's address goes through void* to reach pointer(): a real function reads "ptr"
    // and null reads "0".
    static void setDccPtr(DccInfoFn info) { log("setDccPtr(" + pointer(reinterpret_cast<void*>(info)) + ")"); }
    static int32_t sendToEngine(int32_t number, const char* window, const char* line) {
        log("sendToEngine(" + join(n(number), text(window), text(line)) + ")");
        return 0;
    }
    static void fmmTrap(int32_t value) { log("fmmTrap(" + n(value) + ")"); }
    static void setWnd(HWND window) { log("setWnd(" + pointer(window) + ")"); }
    static int32_t info(int32_t kind, void*) { log("info(" + n(kind) + ")"); return 0; }
    static void setYoureOn(int32_t id) { log("setYoureOn(" + n(id) + ")"); }
    static void setMConstraints(int32_t l, int32_t t, int32_t r, int32_t b) {
        log("setMConstraints(" + join(n(l), n(t), n(r), n(b)) + ")");
    }
    static void setListResults(UpdateListFn fn) { log("setListResults(" + pointer(reinterpret_cast<void*>(fn)) + ")"); }
    static void setFmmTrap(FmmTrapFn fn) { log("setFmmTrap(" + pointer(reinterpret_cast<void*>(fn)) + ")"); }
    static void setSendToEngine(SendToEngineFn fn) {
        log("setSendToEngine(" + pointer(reinterpret_cast<void*>(fn)) + ")");
    }
    // The names skip r6 and r9: the parameters are words 0 to 5, 7, 8 and 10 of a longer record,
    // and the log keeps that order.
    static void addStuff(int32_t r0, int32_t r1, int32_t r2, int32_t r3, int32_t r4, int32_t r5,
                         int32_t r7, int32_t r8, int32_t r10) {
        log("addStuff(" + join(n(r0), n(r1), n(r2), n(r3), n(r4), n(r5), n(r7), n(r8), n(r10)) + ")");
    }
    static void addPtr(int32_t r0, int32_t r1, void* p) { log("addPtr(" + join(n(r0), n(r1), pointer(p)) + ")"); }
    // The window is left out of the log; the four numbers after it are written in full.
    static int32_t statusUpdate(HWND, int32_t listId, int32_t event, INT_PTR value, INT_PTR extra) {
        log("statusUpdate(" + join(n(listId), n(event), n(value), n(extra)) + ")");
        return 0;
    }
    // The function comes back unchanged as the result, so a caller can compare it with what it
    // passed. The log tells only "fn" from "null".
    static INT_PTR setGetList(MakeListFn fn) {
        log("setGetList(" + std::string(fn ? "fn" : "null") + ")");
        return reinterpret_cast<INT_PTR>(fn);
    }
    static int32_t setComponents(int32_t count, HMODULE* modules) {
        std::string list;
        // Modules are parted by spaces because commas part the arguments: two handles 1 and 2 read
        // "setComponents(2,[1 2])". A count of 0 gives "[]" and never touches the array.
        for (int32_t i = 0; i < count; ++i) list += (i ? " " : "") + pointer(modules[i]);
        log("setComponents(" + join(n(count), "[" + list + "]") + ")");
        return count;
    }
    // The four arguments are dropped, so a test can see that the call came but not with what
    // values.
    static void updateList(int32_t, int32_t, int32_t, int32_t) { log("updateList()"); }
    static void setList(HWND) { log("setList()"); }
};

// Export name -> address, for modules served in-process.
#define RECORDING_EXPORT_NAMES(X)                                                              \
    X(getDllType) X(getBuildTime) X(getPrefName) X(setConfig) X(setSkin) X(setGlobal) X(create) \
    X(setConstraints) X(initControl) X(getNumPrefEntries) X(getPrefEntries) X(showPrefs)        \
    X(showPrefs2) X(prefOk) X(prefApply) X(prefCancel) X(setVariableBool) X(addCompPtr)         \
    X(hideAll) X(start) X(unload) X(toggleVisible) X(getVersion) X(setNumber) X(getMediumName)  \
    X(getMediumDescription) X(showConnectionDialog) X(connectResult) X(showConnectionWizard)    \
    X(connectionWizardOk) X(connectionWizardCancel) X(setDccPtr) X(sendToEngine) X(fmmTrap)     \
    X(setWnd) X(info) X(setYoureOn) X(setMConstraints) X(setListResults) X(setFmmTrap)          \
    X(setSendToEngine) X(addStuff) X(addPtr) X(statusUpdate) X(setGetList) X(setComponents)     \
    X(updateList) X(setList)

// Builds the name-to-address table from RECORDING_EXPORT_NAMES. A new export needs both a member
// in Exports and an entry in that list; with the member alone, a lookup in this table does not
// find it.
template <class Id>
std::map<std::string, void*> exportTable() {
    std::map<std::string, void*> table;
// The name is used twice, as the text of the key and as the member whose address is taken, so a
// listed name that Exports lacks does not compile.
#define RECORDING_TABLE_ENTRY(name) table[#name] = reinterpret_cast<void*>(&Exports<Id>::name);
    RECORDING_EXPORT_NAMES(RECORDING_TABLE_ENTRY)
#undef RECORDING_TABLE_ENTRY
    return table;
}

}  // namespace recording
