// The shared call log of the recording components.
#include "recorder.h"

#include <mutex>

namespace {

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

}  // namespace

extern "C" __attribute__((visibility("default"))) void recorderLog(const char* line) {
    std::function<void(const std::string&)> watching;
    {
        std::lock_guard lock(guard());
        lines().emplace_back(line);
        watching = watcher();
    }
    if (watching) watching(line);
}

void recorderWatch(std::function<void(const std::string& line)> watching) {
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
