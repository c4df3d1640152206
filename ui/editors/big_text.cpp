/*
 * Splits a long text into parts and hands them to for_ranges_waited, whose tasks are done before
 * any result is read. UTF-8 conversion takes two passes: the first fixes where parts end and how
 * many bytes each needs, the second writes all parts at once into one buffer. Tasks share only
 * atomic flags and otherwise write to places of their own, so no lock is needed. The counts hold
 * only for the text they were made from.
 */
#include "big_text.h"

#include <QStringEncoder>
#include <algorithm>
#include <atomic>
#include <vector>

#include "core/waited_parallel.h"

namespace tvl {

namespace {

// Characters one task scans or converts: small texts stay on the calling thread.
constexpr qsizetype part_size = 256 * 1024;

// The largest value of the type, which no real byte count reaches.
constexpr std::size_t not_counted = std::size_t(-1);

// The bytes `text` takes in UTF-8, or `not_counted` when it holds a lone surrogate; notes a TAB.
std::size_t utf8_size(QStringView text, bool& tab) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    std::size_t size = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            size += 1;
            tab = tab || c == u'\t';
        } else if (c < 0x800) size += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            // A surrogate pair is one character of four bytes, so its second half is skipped.
            size += 4;
            ++i;
        } else if (QChar::isSurrogate(c)) {
            return not_counted;
        } else {
            size += 3;
        }
    }
    return size;
}

// Encodes `text` into `out`, which has room for it whole; answers the end of what it wrote.
char* encode_utf8(QStringView text, char* out) {
    QStringEncoder encoder(QStringConverter::Utf8);
    return encoder.appendToBuffer(out, text);
}

}  // namespace

bool contains_shared_out(QStringView text, QChar c) {
    std::atomic<bool> found{false};
    // Rounds up: 600,000 characters make 3 parts, the last one shorter. An empty text makes none
    // and answers false.
    const std::size_t parts = std::size_t((text.size() + part_size - 1) / part_size);
    for_ranges_waited(parts, 1, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last && !found.load(std::memory_order_relaxed); ++i)
            if (text.mid(qsizetype(i) * part_size, std::min(part_size, text.size() - qsizetype(i) * part_size))
                    .contains(c))
                found.store(true, std::memory_order_relaxed);
    });
    return found.load();
}

Utf8Parts count_utf8_shared_out(QStringView text) {
    Utf8Parts parts;
    for (qsizetype from = 0; from < text.size();) {
        // The line feed is sought only after a full part_size, so a part can be longer than that;
        // a text without line feeds is a single part.
        const qsizetype cut = from + part_size >= text.size() ? -1 : text.indexOf(u'\n', from + part_size);
        parts.ends.push_back(cut < 0 ? text.size() : cut + 1);
        from = parts.ends.back();
    }
    // Each size goes one place after its part's index. The running sum below then turns sizes 5,
    // 7, 4 into starts 0, 5, 12 and the total 16.
    parts.at.assign(parts.ends.size() + 1, 0);
    std::atomic<bool> counted{true}, tab{false};
    for_ranges_waited(parts.ends.size(), 1, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const qsizetype from = i == 0 ? 0 : parts.ends[i - 1];
            bool part_tab = false;
            parts.at[i + 1] = utf8_size(text.mid(from, parts.ends[i] - from), part_tab);
            if (parts.at[i + 1] == not_counted) {
                counted.store(false, std::memory_order_relaxed);
                // The count stops at the surrogate: the rest is still looked through for a TAB.
                part_tab = text.mid(from, parts.ends[i] - from).contains(u'\t');
            }
            if (part_tab) tab.store(true, std::memory_order_relaxed);
        }
    });
    parts.counted = counted.load();
    parts.holds_tab = tab.load();
    if (parts.counted)
        for (std::size_t i = 0; i < parts.ends.size(); ++i) parts.at[i + 1] += parts.at[i];
    return parts;
}

bool append_utf8_shared_out(std::string& out, QStringView text, const Utf8Parts& parts) {
    // An empty text has no parts and is answered with false too. Of a mismatched text, only a
    // different length is noticed here.
    if (!parts.counted || parts.ends.empty() || parts.ends.back() != text.size()) return false;
    const auto part = [&](std::size_t i) {
        const qsizetype from = i == 0 ? 0 : parts.ends[i - 1];
        return text.mid(from, parts.ends[i] - from);
    };
    const std::size_t base = out.size();
    // The string grows once, before the tasks start, because growing it later could move the bytes
    // they write to.
    out.resize(base + parts.at.back());
    std::atomic<bool> as_counted{true};
    for_ranges_waited(parts.ends.size(), 1, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            char* start = out.data() + base + parts.at[i];
            // A part that wrote more or fewer bytes than counted makes the whole append be undone
            // below.
            if (std::size_t(encode_utf8(part(i), start) - start) != parts.at[i + 1] - parts.at[i])
                as_counted.store(false, std::memory_order_relaxed);
        }
    });
    if (as_counted.load()) return true;
    out.resize(base);
    return false;
}

}  // namespace tvl
