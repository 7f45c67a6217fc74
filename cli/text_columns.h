// SPDX-License-Identifier: GPL-3.0-or-later
// How much room text takes on a terminal, and how to make a name fit: by
// the columns a terminal gives each character (two for CJK and emoji, none
// for a combining mark), never cutting a UTF-8 sequence apart.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The columns text takes. A byte that starts no valid UTF-8 sequence takes
// one, as the terminal's replacement character does.
std::size_t DisplayColumns(std::string_view text);

// text as one line can show it: control characters (a newline in a file
// name, an escape) and bytes that are no valid UTF-8 become '?'.
std::string PrintableText(std::string_view text);

// text in at most columns columns: whole when it fits, else its start and
// its end around "…", the end a little longer, since a name's extension
// says most. Expects printable text (see PrintableText).
std::string ShortenInTheMiddle(std::string_view text, std::size_t columns);

// The start of text that fits in columns columns.
std::string CutToColumns(std::string_view text, std::size_t columns);
