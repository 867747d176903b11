// MulDiv: scaling through 64 bits with Win32's rounding.
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "winbase.h"

// Multiplies two ints in 64 bits, where the product cannot overflow, then divides magnitudes and
// restores the sign, returning -1 for a zero denominator or an unrepresentable result.
int WINAPI MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const int64_t product = static_cast<int64_t>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const uint64_t magnitude = static_cast<uint64_t>(std::llabs(product));
    const uint64_t divisor = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(denominator)));
    // Half the divisor rounds ties away from zero: 5*1/2 gives (5+1)/2 = 3, and -5*1/2 gives -3.
    const uint64_t rounded = (magnitude + divisor / 2) / divisor;
    if (rounded > static_cast<uint64_t>(std::numeric_limits<int>::max()) + (negative ? 1 : 0)) return -1;
    return negative ? static_cast<int>(-static_cast<int64_t>(rounded)) : static_cast<int>(rounded);
}
