// Texts the buddy list keeps, made so that BuddyList.dat gives them back.
// The file holds one text a line and reads a line into a 255-byte buffer;
// a name or key line follows a number whose read swallows leading white
// space. Texts from the network may hold line breaks, be longer or start
// with blanks, and would put the next read out of step (and the start-up
// save would then keep the scrambled list).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace buddy {

// A line of 253 characters and its line end fill the 254 the reader takes.
inline constexpr std::size_t kMaxTextLength = 253;

// Group and buddy names and buddy keys: line breaks become blanks, leading
// white space goes, at most kMaxTextLength characters. May come out empty.
std::string storedName(std::string_view text);
// Display names, which follow a line of their own: no line breaks and at
// most kMaxTextLength characters; leading blanks stay.
std::string storedLine(std::string_view text);

// ASCII letters compared without case, as every name of the list is.
bool sameText(std::string_view a, std::string_view b);

}  // namespace buddy
