// Result lines hold the bytes of the files and names they come from. For display they are read
// as UTF-8 when they are valid UTF-8, and otherwise byte by byte in code page 850, the code page
// of the program's texts and fonts, so that every byte shows as a character.
#pragma once

#include <string>
#include <string_view>

namespace qob {

// The Unicode character of a byte in code page 850 (bytes below 0x80 are ASCII).
char32_t CodePage850Char(unsigned char byte);

// The length of the UTF-8 sequence a lead byte starts (1 for ASCII, 0 for a byte that starts
// none), and the range its second byte must lie in (no overlong forms, no surrogates, nothing
// above U+10FFFF).
int Utf8SequenceLength(unsigned char lead, unsigned char& low, unsigned char& high);

// Appends the UTF-8 bytes of a character.
void AppendUtf8(std::string& out, char32_t c);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// A line's text as UTF-8: the line itself when it is valid UTF-8, else every byte in code
// page 850.
std::string LineTextAsUtf8(std::string_view bytes);

} // namespace qob
