#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "palvek/optional_text_reading.hpp"

namespace palvek {

// An optional text in eight bytes, for the gate name an operation carries.
// Absent is all zero bytes. A text of up to seven characters (the gate names
// front ends write: "cx", "u3", "ccx") is kept in place, so an inlined
// program of millions of gates allocates nothing for its names; a longer one
// lives in a heap block holding its length and characters. Reads like
// std::optional<std::string> (see OptionalTextReading); the empty text is
// present, as in std::optional.
class OptionalText : public OptionalTextReading<OptionalText> {
public:
    static constexpr std::size_t kInlineLength = 7;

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
        if (other.on_heap()) emplace(other.text());
        else bytes_ = other.bytes_;
    }
    OptionalText(OptionalText&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = {}; }
    ~OptionalText() { reset(); }

    OptionalText& operator=(const OptionalText& other) {
        if (this != &other) *this = OptionalText(other);
        return *this;
    }
    OptionalText& operator=(OptionalText&& other) noexcept {
        if (this != &other) {
            reset();
            bytes_ = other.bytes_;
            other.bytes_ = {};
        }
        return *this;
    }

    // One word compared with zero: comparing the arrays calls memcmp, which
    // every destroyed or moved operation would pay for.
    bool has_value() const noexcept { return std::bit_cast<std::uint64_t>(bytes_) != 0; }

    // Precondition: has_value().
    std::string_view text() const noexcept {
        if (!on_heap()) return {reinterpret_cast<const char*>(bytes_.data()) + 1, std::size_t{bytes_[0]} >> 1};
        const char* block = heap_block();
        std::size_t length;
        std::memcpy(&length, block, sizeof length);
        return {block + sizeof length, length};
    }

    void emplace(std::string_view text) {
        // The new bytes are complete before the old are released: `text`
        // may view this very object.
        Bytes replacement{};
        if (text.size() <= kInlineLength) {
            replacement[0] = static_cast<unsigned char>(text.size() << 1 | kInlineTag);
            std::memcpy(replacement.data() + 1, text.data(), text.size());
        } else {
            const std::size_t length = text.size();
            char* block = new char[sizeof length + length];
            std::memcpy(block, &length, sizeof length);
            std::memcpy(block + sizeof length, text.data(), length);
            std::memcpy(replacement.data(), &block, sizeof block);
        }
        reset();
        bytes_ = replacement;
    }

    void reset() noexcept {
        if (on_heap()) delete[] heap_block();
        bytes_ = {};
    }

private:
    using Bytes = std::array<unsigned char, sizeof(char*)>;
    static_assert(sizeof(Bytes) == sizeof(std::uint64_t));

    // The lowest bit of the first byte tells the two forms apart: a heap
    // block's address is even, and on a little-endian machine that bit is
    // the lowest bit of the address.
    static constexpr unsigned char kInlineTag = 1;
    static_assert(std::endian::native == std::endian::little);
    static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 2);

    bool on_heap() const noexcept { return (bytes_[0] & kInlineTag) == 0 && has_value(); }

    char* heap_block() const noexcept {
        char* block;
        std::memcpy(&block, bytes_.data(), sizeof block);
        return block;
    }

    // Kept as bytes rather than a pointer so that the text needs no
    // alignment: the one-byte fields beside it in an Operation then pack
    // without padding. Inline form: the length times two plus one, then the
    // characters. Heap form: the block's address; the block holds the length
    // (std::size_t), then the characters.
    Bytes bytes_{};
};

}  // namespace palvek
