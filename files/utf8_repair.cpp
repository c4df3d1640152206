/*
 * Walks bytes from left to right, one UTF-8 sequence at a time, by a signed step from one shared
 * classifier: positive for a well-formed sequence, negative for a broken part. The step is never
 * 0, so each loop moves on, but the classifier must not be handed empty input. Because checking,
 * counting and repairing share that step, the invalid count equals the number of U+FFFD the repair
 * puts in.
 */
#include "files/utf8_repair.h"

namespace tvl {

namespace {

// Length of the well-formed sequence at the start of s, or, when there is none, minus the
// length of its longest well-formed prefix (at least 1 byte is skipped then).
int sequence_length(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    int need;
    // These bounds narrow only the second byte: E0 needs at least A0 and F0 at least 90 to keep
    // out overlong forms, ED at most 9F to keep out surrogates, F4 at most 8F to stay within
    // U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) need = 1;
    else if (c == 0xE0) {
        need = 2;
        lo = 0xA0;
    } else if (c >= 0xE1 && c <= 0xEC) need = 2;
    else if (c == 0xED) {
        need = 2;
        hi = 0x9F;
    } else if (c >= 0xEE && c <= 0xEF) need = 2;
    else if (c == 0xF0) {
        need = 3;
        lo = 0x90;
    } else if (c >= 0xF1 && c <= 0xF3) need = 3;
    else if (c == 0xF4) {
        need = 3;
        hi = 0x8F;
    } else return -1;
    for (int k = 1; k <= need; ++k) {
        if (static_cast<std::size_t>(k) >= s.size()) return -k;
        const unsigned char x = b(static_cast<std::size_t>(k));
        const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        // The offending byte is not counted: E2 82 41 gives -2, so the 41 is read next as a
        // character of its own.
        if (x < l || x > h) return -k;
    }
    return need + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const int n = sequence_length(bytes.substr(i));
        if (n < 0) return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

Utf8Census utf8_census(std::string_view bytes) {
    Utf8Census census;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const int n = sequence_length(bytes.substr(i));
        if (n < 0) ++census.invalid;
        else if (n > 1) ++census.multibyte;
        i += static_cast<std::size_t>(n < 0 ? -n : n);
    }
    return census;
}

std::string to_valid_utf8(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    std::size_t i = 0;
    while (i < bytes.size()) {
        const int n = sequence_length(bytes.substr(i));
        if (n > 0) {
            out.append(bytes.substr(i, static_cast<std::size_t>(n)));
            i += static_cast<std::size_t>(n);
        } else {
            out += "\xEF\xBF\xBD";
            i += static_cast<std::size_t>(-n);
        }
    }
    return out;
}

}  // namespace tvl
