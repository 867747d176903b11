// One log shared by every recording component loaded into a test process:
// each export call appends "name.export(args)".
#pragma once

#include <functional>
#include <string>
#include <vector>

extern "C" void recorderLog(const char* line);

std::vector<std::string> recorderLines();
void recorderClear();
// Called with each line as it is logged, on the logging thread (null: none);
// lets a test look at the program at the moment a component is called.
void recorderWatch(std::function<void(const std::string& line)> watcher);
