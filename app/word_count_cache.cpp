/*
 * Keeps a keyword count per group id, along with the size and hash that tell whether it belongs to
 * a given text. Small texts are counted again at each request, so their entries carry hash 0. For
 * big ones, for_edit hands out the count already held, even if the text has changed, until
 * take_counted brings the new one; for_rebuild accepts a held count only after comparing size and
 * hash.
 */
#include "app/word_count_cache.h"

#include "app/combine_worker.h"
#include "app/text_hash.h"
#include "core/work_rules.h"

namespace tvl {

std::size_t WordCountCache::for_rebuild(const Group& group) {
    if (group.text.size() > counted_here_bytes) {
        const auto found = entries_.find(group.id);
        const std::size_t hash = keyword_text_hash(group.text);
        // Size alone would not do, since swapping one letter keeps it. An entry made for a small
        // text cannot match here, because its size is below the limit.
        if (found != entries_.end() && found->second.text_size == group.text.size() && found->second.text_hash == hash)
            return found->second.words;
        const std::size_t words = unique_word_count(group.text);
        entries_[group.id] = Entry{words, group.text.size(), hash};
        return words;
    }
    const std::size_t words = unique_word_count(group.text);
    entries_[group.id] = Entry{words, group.text.size(), 0};
    return words;
}

std::size_t WordCountCache::for_edit(const Group& group) {
    const auto found = entries_.find(group.id);
    if (group.text.size() > counted_here_bytes && found != entries_.end()) return found->second.words;
    // Reached by small texts and by a big one with no entry yet, which is then counted in full
    // this once.
    return for_rebuild(group);
}

void WordCountCache::take_counted(const Work& work, const OrderWordCounts& counts) {
    for (const Group& group : work.groups) {
        const auto found = counts.words.find(group.id);
        // A group the worker gave no count for keeps the entry it has.
        if (found == counts.words.end()) continue;
        const bool big = group.text.size() > counted_here_bytes;
        const auto hash = counts.text_hashes.find(group.id);
        // The worker's hash saves reading a big text here; it is computed only when none was
        // given.
        const std::size_t counted_hash = !big                               ? 0
                                         : hash != counts.text_hashes.end() ? hash->second
                                                                            : keyword_text_hash(group.text);
        // The size comes from `work`, so these have to be the very texts that were counted, or the
        // entry would pair a count with the wrong text.
        entries_[group.id] = Entry{found->second, group.text.size(), counted_hash};
    }
}

void WordCountCache::remember(std::uint32_t id, std::size_t words, std::size_t text_size, std::size_t text_hash) {
    entries_[id] = Entry{words, text_size, text_hash};
}

void WordCountCache::restore(const std::vector<KnownWordCount>& counts) {
    for (const KnownWordCount& known : counts) remember(known.id, known.words, known.text_size, known.text_hash);
}

void WordCountCache::forget_missing(const Work& work) {
    // Entries of groups that are gone would only grow.
    if (entries_.size() > work.groups.size())
        std::erase_if(entries_, [&work](const auto& entry) { return find_group(work, entry.first) == nullptr; });
}

GroupWordCounts WordCountCache::known() const {
    GroupWordCounts counts;
    counts.reserve(entries_.size());
    for (const auto& [id, entry] : entries_) counts.emplace(id, entry.words);
    return counts;
}

std::vector<KnownWordCount> WordCountCache::known_big(const Work& work) const {
    std::vector<KnownWordCount> counts;
    for (const Group& group : work.groups) {
        if (group.text.size() <= counted_here_bytes) continue;
        const auto found = entries_.find(group.id);
        if (found == entries_.end()) continue;
        // Size and hash come from the entry, not from the present text. A count that is behind the
        // typing thus stays tied to the older text, and for_rebuild will not take it for the newer
        // one.
        counts.push_back(
            KnownWordCount{group.id, found->second.words, found->second.text_size, found->second.text_hash});
    }
    return counts;
}

}  // namespace tvl
