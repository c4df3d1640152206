/*
 * Reads a text as a decimal number and truncates it to an int limit, where 0 means no limit.
 * parse_length_limit() strips one sign, handles the words for NaN and infinity itself and checks
 * the syntax before from_chars converts the digits. Malformed or negative input gives 0 and too
 * large a number gives the largest int. length_limit_text() goes the other way, with an empty text
 * for 0 and below.
 */
#include "ui/results/length_limit.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace tvl {
namespace {

// Floats are 128 apart here, so the next one up is 2147483648, which no longer fits an int.
constexpr float largest_float_below_int_max = 2147483520.0f;
constexpr int no_limit = 0;
constexpr int int_max = 2147483647;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_ignoring_case(std::string_view text, std::string_view lower_word) {
    if (text.size() != lower_word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower_word[i]) return false;
    }
    return true;
}

// Decimal syntax only: from_chars alone would also take "nan(...)" and stop early on junk.
bool is_decimal_number(std::string_view s) {
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < s.size() && is_digit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) {
            ++i;
            ++digits;
        }
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, a lone "." does not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < s.size() && is_digit(s[i])) {
            ++i;
            ++exponent_digits;
        }
        if (exponent_digits == 0) return false;
    }
    return i == s.size();
}

// Whether a well-formed decimal number is 1 or more: its first non-zero digit stands at or
// before the units place once the exponent is applied.
bool at_least_one(std::string_view s) {
    // Positions count digits only, so point ends up as the number of digits before the decimal
    // point.
    long long point = -1;
    long long first_nonzero = -1;
    std::size_t i = 0;
    long long position = 0;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] == '.') {
            point = position;
            continue;
        }
        if (first_nonzero < 0 && s[i] != '0') first_nonzero = position;
        ++position;
    }
    if (first_nonzero < 0) return false;
    if (point < 0) point = position;
    long long exponent = 0;
    if (i < s.size()) {
        ++i;
        bool exponent_negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent_negative = s[i++] == '-';
        for (; i < s.size(); ++i) {
            // Growth stops at a million, so a very long exponent can't overflow yet still
            // outweighs the digits of an ordinary text.
            if (exponent < 1000000) exponent = exponent * 10 + (s[i] - '0');
        }
        if (exponent_negative) exponent = -exponent;
    }
    // For "0.05e2" the point is 1, the first non-zero digit is at 2 and the exponent is 2: 1 - 2 +
    // 2 = 1, so true (the number is 5). With "e1" the sum is 0, so false (0.5).
    return point - first_nonzero + exponent > 0;
}

int limit_from_float(float value) {
    if (std::isnan(value) || value < 0.0f) return no_limit;
    if (value > largest_float_below_int_max) return int_max;
    // The cast drops the fraction: 12.7 gives 12, and 0.9 gives 0, which is no limit.
    return static_cast<int>(value);
}

}  // namespace

int parse_length_limit(std::string_view text) {
    bool negative = false;
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        // from_chars accepts no leading plus, so the sign is taken off here and applied after
        // parsing; a second sign fails the syntax check.
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (equals_ignoring_case(body, "nan")) return no_limit;
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity"))
        return negative ? no_limit : int_max;
    if (!is_decimal_number(body)) return no_limit;

    float value = 0.0f;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (end != body.data() + body.size()) return no_limit;
    // from_chars leaves value untouched on a range error, so the text itself must decide: 1e50
    // gives int_max, 1e-50 gives no limit.
    if (error == std::errc::result_out_of_range) {
        // Either too large for a float (an endless limit) or too small to be anything but 0.
        return (at_least_one(body) && !negative) ? int_max : no_limit;
    }
    if (error != std::errc()) return no_limit;
    return limit_from_float(negative ? -value : value);
}

std::string length_limit_text(int limit) { return limit > 0 ? std::to_string(limit) : std::string(); }

}  // namespace tvl
