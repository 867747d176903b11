// The fake server's setup commands.
#include "fake_server.h"

namespace oscar::testing {

bool FakeOscarServer::configure(const std::string& line) {
    std::string verb = line.substr(0, line.find(' '));
    std::string rest = line.substr(verb.size() + 1);
    std::string taken = "SET " + verb + " " + rest.substr(0, rest.find(' '));
    // Counted before the command goes out, so that an identical line logged earlier cannot end the
    // wait: one more has to appear.
    size_t before = count(taken);
    command(line);
    return waitForLine(taken, 10, before + 1);
}

}  // namespace oscar::testing
