/*
 * Converts a SourceTag format to its text and back; parse accepts only the two exact lowercase
 * spellings and throws std::invalid_argument for any other text.
 */
#include "palvek/source_tag.hpp"

#include <stdexcept>

namespace palvek {

namespace {

constexpr std::string_view kOpenQasm2 = "openqasm2";
constexpr std::string_view kOpenQasm3 = "openqasm3";

}  // namespace

std::string_view SourceTag::text() const noexcept { return format_ == Format::OpenQasm2 ? kOpenQasm2 : kOpenQasm3; }

SourceTag::Format SourceTag::parse(std::string_view text) {
    if (text == kOpenQasm2) return Format::OpenQasm2;
    if (text == kOpenQasm3) return Format::OpenQasm3;
    throw std::invalid_argument("unknown source tag \"" + std::string(text) + "\"");
}

}  // namespace palvek
