// Text handed to the XML parser (TinyXML): a copy padded with NUL bytes, and a UTF-8 check.
#pragma once

#include <cstddef>
#include <string>
#include <tinyxml.h>

namespace engine {

// NUL bytes placed after the text. Reading UTF-8, TinyXML steps over a whole multi-byte character (up to four
// bytes) from its lead byte without looking for the end of the text, so a document that ends inside a
// character makes it read past the terminator; with this pad behind the text it lands on a NUL and stops.
constexpr size_t kXmlTextPad = 8;

// Elements nested deeper than this are refused before parsing: the parser recurses once per level, and a few
// tens of thousands of levels overflow the stack. The game's documents nest five or six levels.
constexpr int kXmlDepthLimit = 256;

// Parses the first size bytes of text into doc through a padded copy (a NUL byte inside the text still ends
// it, as it does for the parser). The document's Error() tells whether it parsed. A text whose elements nest
// deeper than kXmlDepthLimit is not parsed: doc is left with an error, and `refusal` (when given) says why
// in one line ("" otherwise).
void parseXmlText(TiXmlDocument& doc, const char* text, size_t size, TiXmlEncoding encoding,
                  std::string* refusal = nullptr);

// The line (from 1) at which the elements of text first nest deeper than limit; 0 when they never do.
// Comments, CDATA sections, processing instructions, declarations and quoted attribute values are skipped.
int lineWhereXmlNestsPast(const char* text, size_t size, int limit);

// Offset of the first byte that does not begin a complete, well-formed UTF-8 sequence (a cut-off character,
// a stray continuation byte, an overlong form, a surrogate or a value past U+10FFFF); npos when all is valid.
size_t findInvalidUtf8(const char* text, size_t size);

// Appends text to out with the characters that XML (and HTML) text and attribute values cannot hold as they
// are (& < > ") written as entities.
void escapeXmlInto(const std::string& text, std::string& out);

} // namespace engine
