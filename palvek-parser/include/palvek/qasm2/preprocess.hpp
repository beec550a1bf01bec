#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "palvek/qasm2/reader.hpp"

namespace palvek::qasm2 {

// Removes every "//" and the rest of its line, the line break kept.
std::string strip_comments(std::string_view text);

// Strips comments, then replaces every `include "name";` by the comment-free
// text of the file `include_dir`/name. Inserted texts are not searched again,
// so includes nest one level. A file that cannot be read as UTF-8 text is a
// SourceError.
std::expected<std::string, ReaderError> preprocess(std::string_view source, std::string_view include_dir);

// The text the parser reads: `source` itself when it holds neither "//" nor
// the word include, which preprocessing would leave unchanged; else the
// result of `preprocess`, kept in `storage`. Spares a copy of a large
// program.
std::expected<std::string_view, ReaderError> preprocessed_text(std::string_view source, std::string_view include_dir,
                                                               std::string& storage);

}  // namespace palvek::qasm2
