#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "palvek/optional_text_reading.hpp"

namespace palvek {

// An optional text owned through a single pointer: absent costs nothing and
// allocates nothing, a present text is one heap block holding its length and
// characters. Reads like std::optional<std::string> (see OptionalTextReading);
// the empty text is present, as in std::optional.
class OptionalText : public OptionalTextReading<OptionalText> {
public:
    OptionalText() noexcept = default;
    OptionalText(std::nullopt_t) noexcept {}
    template <TextLike Text>
    OptionalText(const Text& text) {
        emplace(text);
    }
    OptionalText(const std::optional<std::string>& text) {
        if (text) emplace(*text);
    }
    OptionalText(const OptionalText& other) {
        if (other) emplace(*other);
    }
    OptionalText(OptionalText&& other) noexcept { set_block(other.take_block()); }
    ~OptionalText() { reset(); }

    OptionalText& operator=(const OptionalText& other) {
        if (this != &other) *this = OptionalText(other);
        return *this;
    }
    OptionalText& operator=(OptionalText&& other) noexcept {
        if (this != &other) {
            reset();
            set_block(other.take_block());
        }
        return *this;
    }

    bool has_value() const noexcept { return block() != nullptr; }

    // Precondition: has_value().
    std::string_view text() const noexcept {
        const char* start = block();
        std::size_t length;
        std::memcpy(&length, start, sizeof length);
        return {start + sizeof length, length};
    }

    void emplace(std::string_view text) {
        const std::size_t length = text.size();
        char* block = new char[sizeof length + length];
        std::memcpy(block, &length, sizeof length);
        std::memcpy(block + sizeof length, text.data(), length);
        reset();
        set_block(block);
    }

    void reset() noexcept { delete[] take_block(); }

private:
    char* block() const noexcept {
        char* pointer;
        std::memcpy(&pointer, pointer_bytes_, sizeof pointer);
        return pointer;
    }
    void set_block(char* pointer) noexcept { std::memcpy(pointer_bytes_, &pointer, sizeof pointer); }
    char* take_block() noexcept {
        char* pointer = block();
        set_block(nullptr);
        return pointer;
    }

    // The block pointer (null when absent), kept as bytes so that the text
    // needs no alignment: the one-byte fields beside it in an Operation then
    // pack without padding. The block holds the length (std::size_t), then
    // the characters.
    unsigned char pointer_bytes_[sizeof(char*)] = {};
};

}  // namespace palvek
