// One log shared by every recording component loaded into a test process:
// each export call appends "name.export(args)".
#pragma once

#include <functional>
#include <string>
#include <vector>

extern "C" void recorderLog(const char* line);
// The answer scripted for a call ("oscar.connectResult(1)"), else fallback.
extern "C" int recorderAnswer(const char* call, int fallback);
void recorderSetAnswer(const std::string& call, int answer);
void recorderClearAnswers();

std::vector<std::string> recorderLines();
void recorderClear();
// Called with each line as it is logged, on the logging thread (null: none);
// lets a test look at the program at the moment a component is called.
void recorderWatch(std::function<void(const std::string& line)> watcher);
