// Texts that must fit a fixed-size buffer of the host's conventions.
#ifndef QUANDREL_BOUNDEDTEXT_HPP
#define QUANDREL_BOUNDEDTEXT_HPP

#include <cstddef>
#include <string>
#include <string_view>

// `text` cut to at most `maxBytes` bytes, never inside a UTF-8 sequence.
std::string TruncateUtf8(std::string_view text, std::size_t maxBytes);

#endif
