#include "core/word_tally.h"

#include <algorithm>
#include <functional>

#include "core/unicode_text.h"
#include "core/work_rules.h"

namespace tvl {

namespace {

constexpr std::size_t first_slots = 64;
// The copies of words taken out are dropped once they outweigh the words still counted (and this
// much at least): typing at the end of a big group leaves one stale copy of its last line per key.
constexpr std::size_t least_stale_to_compact = 1 << 20;

std::uint32_t low_hash(std::string_view word) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(word));
}

// The start of the line holding byte `at` of `text`.
std::size_t line_start(std::string_view text, std::size_t at) {
    if (at == 0) return 0;
    const std::size_t lf = text.rfind('\n', at - 1);
    return lf == std::string_view::npos ? 0 : lf + 1;
}

// The end of the line holding byte `at` (its line feed, or the end of the text).
std::size_t line_end(std::string_view text, std::size_t at) {
    const std::size_t lf = text.find('\n', at);
    return lf == std::string_view::npos ? text.size() : lf;
}

}  // namespace

WordTally::WordTally(std::string_view text) : slots_(first_slots) { tally_lines(text, 0, text.size(), true); }

void WordTally::before(std::string_view text, std::size_t position, std::size_t removed) {
    tally_lines(text, position, position + removed, false);
}

void WordTally::after(std::string_view text, std::size_t position, std::size_t inserted) {
    tally_lines(text, position, position + inserted, true);
}

std::size_t WordTally::held_bytes() const { return slots_.capacity() * sizeof(Slot) + words_.capacity(); }

// Text outside the edit is as it was, so the lines around [from, to) start and end where they did
// before the edit: taking them out before and putting them back after covers every changed line.
void WordTally::tally_lines(std::string_view text, std::size_t from, std::size_t to, bool adding) {
    from = std::min(from, text.size());
    to = std::clamp(to, from, text.size());
    const std::size_t start = line_start(text, from);
    const std::size_t end = line_end(text, to);
    for_each_line(text.substr(start, end - start), [&](std::string_view line) {
        const std::string_view word = trim_white_space(line);
        if (word.empty()) return;
        if (adding) add(word);
        else take(word);
    });
    if (stale_bytes_ > least_stale_to_compact && stale_bytes_ > words_.size() - stale_bytes_) compact_words();
}

void WordTally::add(std::string_view word) {
    const std::uint32_t hash = low_hash(word);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.lines == 0) {
            if ((distinct_ + 1) * 2 > slots_.size()) {
                grow();
                add(word);
                return;
            }
            slot = Slot{static_cast<std::uint32_t>(words_.size()), static_cast<std::uint32_t>(word.size()), 1, hash};
            words_.append(word);
            ++distinct_;
            return;
        }
        if (slot.hash == hash && word_of(slot) == word) {
            ++slot.lines;
            return;
        }
    }
}

void WordTally::take(std::string_view word) {
    const std::uint32_t hash = low_hash(word);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.lines == 0) return;  // never counted: the caller's text was not this tally's
        if (slot.hash == hash && word_of(slot) == word) break;
    }
    if (--slots_[at].lines > 0) return;
    stale_bytes_ += slots_[at].length;
    --distinct_;
    // Shifts later slots of the run back into the gap, so that every word stays reachable from
    // its home slot without markers for the removed ones.
    std::size_t gap = at;
    for (std::size_t next = (gap + 1) & mask; slots_[next].lines != 0; next = (next + 1) & mask) {
        const std::size_t home = slots_[next].hash & mask;
        // Movable when its home is not within (gap, next], counted around the table's end.
        if (((next - home) & mask) >= ((next - gap) & mask)) {
            slots_[gap] = slots_[next];
            gap = next;
        }
    }
    slots_[gap] = Slot{};
}

void WordTally::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.lines == 0) continue;
        std::size_t at = slot.hash & mask;
        while (slots_[at].lines != 0) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

void WordTally::compact_words() {
    std::string kept;
    kept.reserve(words_.size() - stale_bytes_);
    for (Slot& slot : slots_) {
        if (slot.lines == 0) continue;
        const std::string_view word = word_of(slot);
        slot.offset = static_cast<std::uint32_t>(kept.size());
        kept.append(word);
    }
    words_.swap(kept);
    stale_bytes_ = 0;
}

}  // namespace tvl
