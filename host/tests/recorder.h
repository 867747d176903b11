// One log shared by every recording component loaded into a test process:
// each export call appends "name.export(args)".
#pragma once

#include <string>
#include <vector>

extern "C" void recorderLog(const char* line);

std::vector<std::string> recorderLines();
void recorderClear();
