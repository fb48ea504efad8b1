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

// Parses the first size bytes of text into doc through a padded copy (a NUL byte inside the text still ends
// it, as it does for the parser). The document's Error() tells whether it parsed.
void parseXmlText(TiXmlDocument& doc, const char* text, size_t size, TiXmlEncoding encoding);

// Offset of the first byte that does not begin a complete, well-formed UTF-8 sequence (a cut-off character,
// a stray continuation byte, an overlong form, a surrogate or a value past U+10FFFF); npos when all is valid.
size_t findInvalidUtf8(const char* text, size_t size);

} // namespace engine
