// Transaction ids of the commands the client sends: from four successive
// values of a 15-bit generator, so they lie between 31337 and 327251 and
// are never 0 (the id of the notices the server sends of its own accord).
#pragma once

#include <stdint.h>

namespace msn {

class TransactionIds {
public:
    // The generator's own state, not the C library's, so every thread that
    // sends draws from one sequence, reproducible from its seed.
    void seed(uint32_t seed) { m_state = seed; }
    int32_t next();

private:
    int32_t draw();

    uint32_t m_state = 1;
};

}  // namespace msn
