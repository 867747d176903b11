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

}  // namespace

extern "C" __attribute__((visibility("default"))) void recorderLog(const char* line) {
    std::lock_guard lock(guard());
    lines().emplace_back(line);
}

std::vector<std::string> recorderLines() {
    std::lock_guard lock(guard());
    return lines();
}

void recorderClear() {
    std::lock_guard lock(guard());
    lines().clear();
}
