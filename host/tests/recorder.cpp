// The shared call log of the recording components, and the answers tests
// script for them.
#include "recorder.h"

#include <map>
#include <mutex>

namespace {

// This one mutex covers the log, the watcher and the scripted answers. All of them are
// function-local statics, so they are built on first use, whenever the first call comes.
std::mutex& guard() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& lines() {
    static std::vector<std::string> log;
    return log;
}

std::function<void(const std::string&)>& watcher() {
    static std::function<void(const std::string&)> watching;
    return watching;
}

std::map<std::string, int>& answers() {
    static std::map<std::string, int> scripted;
    return scripted;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void recorderLog(const char* line) {
    // The watcher is copied under the lock and called after its release, so it may itself call
    // recorderLines() or recorderSetAnswer(). The mutex is not recursive, so calling it under the
    // lock would deadlock.
    std::function<void(const std::string&)> watching;
    {
        std::lock_guard lock(guard());
        lines().emplace_back(line);
        watching = watcher();
    }
    if (watching) watching(line);
}

extern "C" __attribute__((visibility("default"))) int recorderAnswer(const char* call, int fallback) {
    std::lock_guard lock(guard());
    auto found = answers().find(call);
    // Looked up with find, so asking for an unscripted call adds no entry.
    return found == answers().end() ? fallback : found->second;
}

void recorderSetAnswer(const std::string& call, int answer) {
    std::lock_guard lock(guard());
    answers()[call] = answer;
}

void recorderClearAnswers() {
    std::lock_guard lock(guard());
    answers().clear();
}

void recorderWatch(std::function<void(const std::string& line)> watching) {
    // There is one watcher at a time. A recorderLog() that has already copied the old one may
    // still call it once after this returns.
    std::lock_guard lock(guard());
    watcher() = std::move(watching);
}

std::vector<std::string> recorderLines() {
    std::lock_guard lock(guard());
    return lines();
}

void recorderClear() {
    std::lock_guard lock(guard());
    lines().clear();
}
