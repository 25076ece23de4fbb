// The characters of printed text. Text is UTF-8 on this host: a valid UTF-8 sequence is one
// character; every other byte is one character of code page 850, the code page the program's
// printer fonts name (control codes as the font's graphic signs).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qob {

struct PrintChar {
    char32_t code = 0;       // the character to draw (Unicode)
    std::uint8_t byte = 0;   // the byte itself when length is 1
    std::uint8_t length = 0; // bytes it takes in the text, 0 past the end
    bool Single() const { return length == 1; }
    // A single byte of this value (the layout's control codes).
    bool Is(std::uint8_t value) const { return length == 1 && byte == value; }
};

// The character at text; available is how many bytes there are from text on (0 gives the empty
// character past the end).
PrintChar DecodePrintChar(const std::uint8_t* text, std::size_t available);

// How many bytes at the end of text begin a UTF-8 sequence that the end cuts off (0 to 3): a
// reader in chunks keeps them for the next chunk.
std::size_t CutUtf8Tail(const std::uint8_t* text, std::size_t length);

// The character code page 850 shows for a byte.
char32_t Cp850Char(std::uint8_t byte);

// The UTF-8 bytes of a character (for messages).
void AppendUtf8(char32_t code, char* out, std::size_t& length);

} // namespace qob
