// The scramble that keeps saved passwords from reading as plain text in a
// settings file. It is obfuscation, not protection: the files holding it are
// created readable by their owner only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <string>
#include <string_view>

namespace medium {

// Every chat medium's settings file holds passwords XORed with this table;
// changing it makes every saved password unreadable.
inline constexpr std::array<uint8_t, 16> kSavedPasswordTable = {
    0x5A, 0x13, 0xC7, 0x2E, 0x91, 0x4B, 0xF0, 0x38, 0x66, 0xAD, 0x0F, 0xE2, 0x74, 0x19, 0xB5, 0x8C,
};

// Byte i XORed with table byte i. Passwords are at most 16 bytes wherever a
// page takes one; a longer one cycles through the table again rather than
// reading past it.
std::string scrambleSavedPassword(std::string_view password);

// The scrambled password as two upper-case hexadecimal digits per byte.
std::string scrambledPasswordHex(std::string_view password);

// The reverse: two characters per byte, digits and 'A' to 'F' counted, any
// other character as 0 (a lone last character is the high half of a byte).
std::string passwordFromScrambledHex(std::string_view hex);

}  // namespace medium
