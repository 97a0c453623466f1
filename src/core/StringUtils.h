// Text helpers: UTF-8 / UTF-16 conversion, case folding, formatting, trimming, the command-line splitter,
// checksums.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

class cMemoryStream;

// Appends each UTF-16 unit of in to out (emptied first) as one to three UTF-8 bytes; surrogates are
// converted unit by unit.
void utf16ToUtf8(const std::u16string& in, std::string& out);
std::string toUtf8(const std::u16string& in);

// Decodes one character of one to three bytes at p, reading nothing at or past end. Returns the bytes
// used, or 0 with U+FFFD for a continuation byte where a character should start.
u32 decodeUtf8Char(const unsigned char* p, const unsigned char* end, u16& out);

// Converts UTF-8 up to its first zero byte; stops after a U+FFFD step.
std::u16string& utf8ToWide(const std::string& in, std::u16string& out);
std::u16string utf8ToWide(const std::string& in);

// Copy with only A to Z lowered.
std::string toLower(const std::string& text);
// The lower-case form of one UTF-16 unit from a built-in table (Latin-1, Latin Extended-A and
// Additional, Greek, Cyrillic); the same in every locale. Other units come back unchanged.
char16_t toLowerUnit(char16_t unit);
std::string intToString(int value);
// Removes bytes 0 to 32 from both ends, in place.
void trim(std::string& text);

// printf-style formatting, at most 999 characters.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Wide printf-style formatting, at most 999 units: %s takes a const char16_t*, %S a const char*,
// %c a UTF-16 unit; the numeric conversions are printf's.
std::u16string formatWideString(const char16_t* format, ...);

// Appends the words of a command line to out; a null text appends nothing.
void splitCommandLine(std::vector<std::string>& out, const char* text);

// Sum of the bytes from the stream's position to its end; the position does not change.
u64 checksumRemaining(const cMemoryStream& stream);
