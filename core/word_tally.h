// The distinct keywords of one text, each with the number of its lines that hold it, kept up to date
// edit by edit. A key typed into a group of a million lines changes that group's keyword count by
// reading the lines the key touched, where counting afresh reads and hashes every line again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

class WordTally {
public:
    // Texts up to this size can be tallied: a word's place and length are kept in 32 bits.
    static constexpr std::size_t most_text_bytes = std::size_t{1} << 30;

    // Tallies every keyword of `text` (at most most_text_bytes long).
    explicit WordTally(std::string_view text);

    // As many as unique_word_count finds in the text as it stands.
    std::size_t distinct() const { return distinct_; }

    // Around an edit that replaces `removed` bytes at `position` with `inserted` ones, both as
    // apply_text_edit clamps them: `before` is told the text before the edit, `after` the text
    // after it. The lines the edit touches are taken out whole and put back as they now read.
    void before(std::string_view text, std::size_t position, std::size_t removed);
    void after(std::string_view text, std::size_t position, std::size_t inserted);

    // Bytes held: the table and the words' own copies.
    std::size_t held_bytes() const;

private:
    // A word's copy in `words_`, the lines holding it, and the low half of its hash (where it
    // sits in the table). `lines == 0` marks a free slot.
    struct Slot {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t lines = 0;
        std::uint32_t hash = 0;
    };

    void add(std::string_view word);
    void take(std::string_view word);
    void tally_lines(std::string_view text, std::size_t from, std::size_t to, bool adding);
    void grow();
    void compact_words();
    std::string_view word_of(const Slot& slot) const { return {words_.data() + slot.offset, slot.length}; }

    std::vector<Slot> slots_;  // open addressing, linear probing; a power of two long
    std::string words_;        // every word counted, one after another; some no longer counted
    std::size_t distinct_ = 0;
    std::size_t stale_bytes_ = 0;  // bytes in `words_` of words no longer counted
};

}  // namespace tvl
