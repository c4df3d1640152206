// The keyword count of each group as the rows show it, with the size and hash of the text it was
// counted for. Small groups are counted on the spot; a big group's count comes from the worker with
// each request (its word lists are made there anyway), so typing into it never reads its whole
// text on the window thread. A count is used for a text only while its size and hash say it is
// that text's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/pending_action.h"
#include "core/combine_request.h"
#include "core/work.h"

namespace tvl {

struct OrderWordCounts;

// Keyword texts up to this size are counted on the window thread (well under a millisecond); the
// counts of bigger ones come from the worker.
inline constexpr std::size_t counted_here_bytes = 64 * 1024;

class WordCountCache {
public:
    // After a command that may have replaced any text (open, undo, paste, tidy): a big group's
    // count is reused only when its text is the one counted; otherwise it is counted now.
    std::size_t for_rebuild(const Group& group);
    // After a typed key: a big group keeps the count it shows until the worker's count of the new
    // text arrives with the request it is part of.
    std::size_t for_edit(const Group& group);
    // The worker's counts, made for the texts of the newest request, which are `work`'s texts.
    void take_counted(const Work& work, const OrderWordCounts& counts);
    // A count made elsewhere (where a file was read), for `text_size` bytes with `text_hash`.
    void remember(std::uint32_t id, std::size_t words, std::size_t text_size, std::size_t text_hash);
    // Counts kept with an undo; still checked against the texts before they are shown.
    void restore(const std::vector<KnownWordCount>& counts);
    // Entries of groups `work` no longer has go, once there are more entries than groups.
    void forget_missing(const Work& work);

    // The count noted for the group (none noted: 0, noted from now on).
    std::size_t words(std::uint32_t id) { return entries_[id].words; }
    GroupWordCounts known() const;
    // The counts of the big groups of `work` as far as known.
    std::vector<KnownWordCount> known_big(const Work& work) const;

private:
    struct Entry {
        std::size_t words = 0;
        std::size_t text_size = 0;
        std::size_t text_hash = 0;
    };
    std::unordered_map<std::uint32_t, Entry> entries_;
};

}  // namespace tvl
