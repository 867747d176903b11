// The transaction id generator.
#include "transaction_ids.h"

namespace msn {

// Steps a linear congruential generator and folds four successive draws into each id, so equal
// seeds give equal sequences.
int32_t TransactionIds::draw() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int32_t>((m_state >> 16) & 0x7FFF);
}

int32_t TransactionIds::next() {
    int32_t r1 = draw();
    int32_t r2 = draw();
    int32_t r3 = draw();
    int32_t r4 = draw();
    return (r1 % 2000000) * (r2 % 10) + (r3 % 1000) + 3 * (r4 % 5) + 31337;
}

}  // namespace msn
