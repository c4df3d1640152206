// The keywords editor's text model without any window: the line blocks against a plain string
// under random edits, and the cursor, selection and undo steps.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <random>

#include "ui/editors/big_text.h"
#include "ui/editors/keyword_text_model.h"
#include "ui/editors/text_blocks.h"

using tvl::EditKind;
using tvl::KeywordTextModel;
using tvl::TextBlocks;

namespace {

// Every line's start and end as a plain scan of `text` finds them.
void expect_same_lines(const TextBlocks& blocks, const QString& text) {
    ASSERT_EQ(blocks.size(), text.size());
    ASSERT_EQ(blocks.text(), text);
    const QStringList lines = text.split(u'\n');
    ASSERT_EQ(blocks.line_count(), lines.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype end = start + lines[i].size();
        ASSERT_EQ(blocks.line_start(i), start) << "line " << i;
        ASSERT_EQ(blocks.line_end(i), end) << "line " << i;
        ASSERT_EQ(blocks.line_view(i), lines[i]) << "line " << i;
        ASSERT_EQ(blocks.line_of(start), i);
        ASSERT_EQ(blocks.line_of(end), i) << "a line feed belongs to the line it ends";
        start = end + 1;
    }
}

// Letters of one to four UTF-8 bytes (the last a surrogate pair) and line feeds.
QString random_text(std::mt19937& random, int length, int line_feed_in) {
    static const QString letters[] = {u"a"_qs, u"z"_qs, u"\u00e9"_qs, u"\ud55c"_qs, u"\U0001F600"_qs};
    QString out;
    for (int i = 0; i < length; ++i) out += random() % unsigned(line_feed_in) == 0 ? u"\n"_qs : letters[random() % 5];
    return out;
}

}  // namespace

TEST(TextBlocks, EmptyTextHasOneEmptyLine) {
    const TextBlocks blocks;
    EXPECT_EQ(blocks.line_count(), 1);
    EXPECT_EQ(blocks.line_start(0), 0);
    EXPECT_EQ(blocks.line_end(0), 0);
    EXPECT_EQ(blocks.line_of(0), 0);
    EXPECT_TRUE(blocks.text().isEmpty());
}

// Edits of every size at random places, across block boundaries and whole blocks, in texts of
// short lines, long lines and no line feeds at all: the lines always match a plain string's.
TEST(TextBlocks, RandomEditsKeepTheLinesOfAPlainString) {
    struct Case {
        int length;
        int line_feed_in;
        int edits;
    };
    for (const Case c : {Case{40'000, 8, 300}, Case{30'000, 900, 200}, Case{20'000, 100'000, 100}, Case{0, 3, 300}}) {
        std::mt19937 random(unsigned(c.length + c.line_feed_in));
        QString reference = random_text(random, c.length, c.line_feed_in);
        TextBlocks blocks(reference);
        expect_same_lines(blocks, reference);
        for (int i = 0; i < c.edits; ++i) {
            const qsizetype start = reference.isEmpty() ? 0 : qsizetype(random() % unsigned(reference.size() + 1));
            const unsigned span = i % 10 == 0 ? 12'000 : 20;
            const qsizetype removed = std::min<qsizetype>(reference.size() - start, qsizetype(random() % span));
            const QString inserted = random_text(random, int(random() % span), c.line_feed_in);
            reference.replace(start, removed, inserted);
            blocks.replace(start, start + removed, inserted);
            ASSERT_NO_FATAL_FAILURE(expect_same_lines(blocks, reference)) << "after edit " << i;
            ASSERT_EQ(blocks.mid(start, inserted.size() + 5), reference.mid(start, inserted.size() + 5));
            const qsizetype probe = reference.isEmpty() ? 0 : qsizetype(random() % unsigned(reference.size() + 1));
            for (const qsizetype at : {start, probe, reference.size()})
                ASSERT_EQ(blocks.utf8_offset(at), reference.left(at).toUtf8().size()) << "at " << at;
        }
    }
}

// A big text is held in many blocks, and deleting it down to nothing leaves one.
TEST(TextBlocks, TextIsHeldInBlocksThatJoinAgainWhenSmall) {
    std::mt19937 random(7);
    QString reference = random_text(random, 200'000, 10);
    TextBlocks blocks(reference);
    EXPECT_GT(blocks.block_count(), 20);
    while (!reference.isEmpty()) {
        const qsizetype n = std::min<qsizetype>(reference.size(), 3000);
        blocks.replace(0, n, QString());
        reference.remove(0, n);
    }
    expect_same_lines(blocks, reference);
    EXPECT_EQ(blocks.block_count(), 1);
}

// However a text is cut down, by keys or by ranges, at its start, end or anywhere, no block but a
// text's only one falls below 512 characters: small blocks would make every line lookup and every
// edit walk more of them.
TEST(TextBlocks, HeavyDeletionsLeaveNoSmallBlocks) {
    enum class Cut { backspaces, forward_deletes, lines, ranges, from_the_end };
    for (const Cut cut : {Cut::backspaces, Cut::forward_deletes, Cut::lines, Cut::ranges, Cut::from_the_end}) {
        std::mt19937 random(unsigned(cut) + 11);
        QString reference = random_text(random, 120'000, 16);
        TextBlocks blocks(reference);
        for (int i = 0; reference.size() > 3'000; ++i) {
            qsizetype start = qsizetype(random() % unsigned(reference.size()));
            qsizetype end = start + 1;
            switch (cut) {
                case Cut::backspaces: end = start + 1 + qsizetype(random() % 3); break;
                case Cut::forward_deletes: end = start + 1; break;
                case Cut::lines:
                    start = blocks.line_start(blocks.line_of(start));
                    end = blocks.line_end(blocks.line_of(start)) + 1;
                    break;
                case Cut::ranges: end = start + qsizetype(random() % 9'000); break;
                case Cut::from_the_end:
                    start = std::max<qsizetype>(0, reference.size() - qsizetype(random() % 40));
                    end = reference.size();
                    break;
            }
            end = std::min(end, reference.size());
            if (i % 7 == 0) {
                // Now and then a short line typed in, as while tidying a list.
                reference.replace(start, end - start, u"kw\n"_qs);
                blocks.replace(start, end, u"kw\n");
            } else {
                reference.remove(start, end - start);
                blocks.replace(start, end, QString());
            }
        }
        ASSERT_NO_FATAL_FAILURE(expect_same_lines(blocks, reference)) << "cut " << int(cut);
        const std::vector<QString> pieces = blocks.pieces();
        for (std::size_t b = 0; pieces.size() > 1 && b < pieces.size(); ++b)
            EXPECT_GE(pieces[b].size(), 512) << "cut " << int(cut) << ", block " << b << " of " << pieces.size();
        EXPECT_LE(blocks.block_count(), reference.size() / 512 + 1) << "cut " << int(cut);
    }
}

// What an edit takes out comes back as the run it was, put in again block by block (undo and
// redo of big edits): the lines stay those of a plain string, and a walk over the lines sees
// each line as a lookup does.
TEST(TextBlocks, RunsTakenOutGoBackInAsTheyWere) {
    std::mt19937 random(5);
    QString reference = random_text(random, 150'000, 12);
    TextBlocks blocks(reference);
    for (int i = 0; i < 60; ++i) {
        const qsizetype start = qsizetype(random() % unsigned(reference.size() + 1));
        const qsizetype length = std::min<qsizetype>(reference.size() - start, qsizetype(random() % 60'000));
        const QString inserted = random_text(random, int(random() % 50), 12);
        const tvl::TextRun removed = blocks.exchange(start, start + length, QStringView(inserted));
        ASSERT_TRUE(removed == QStringView(reference).mid(start, length)) << "edit " << i;
        const tvl::TextRun put_in = blocks.run(start, start + inserted.size());
        ASSERT_TRUE(put_in == inserted);
        // Undone: the run goes back in whole.
        const tvl::TextRun taken = blocks.exchange(start, start + inserted.size(), removed);
        ASSERT_TRUE(taken == inserted);
        ASSERT_NO_FATAL_FAILURE(expect_same_lines(blocks, reference)) << "undo of edit " << i;
        // Redone, and kept.
        blocks.exchange(start, start + length, put_in);
        reference.replace(start, length, inserted);
        ASSERT_NO_FATAL_FAILURE(expect_same_lines(blocks, reference)) << "redo of edit " << i;
        const qsizetype first = blocks.line_of(start);
        qsizetype line = first;
        blocks.for_each_line(first, std::min<qsizetype>(500, blocks.line_count() - first), [&](QStringView view) {
            ASSERT_EQ(view, blocks.line_view(line)) << "line " << line;
            ++line;
        });
    }
    const std::vector<QString> pieces = blocks.pieces();
    for (std::size_t b = 0; pieces.size() > 1 && b < pieces.size(); ++b) EXPECT_GE(pieces[b].size(), 512);
}

// A pasted list of hundreds of blocks goes into the middle of a line, its blocks copied and
// scanned on several threads at once: the lines, the UTF-8 offsets and a walk over the lines on
// several threads agree with a plain string, whatever the letters (runs of ASCII are scanned four
// at a time, and their line feeds may fall anywhere in the four).
TEST(TextBlocks, BigInsertionsKeepTheLinesOfAPlainString) {
    struct Case {
        const char* name;
        QString inserted;
    };
    std::mt19937 random(3);
    QString ascii;
    for (int i = 0; i < 400'000; ++i) ascii += random() % 23 == 0 ? u'\n' : QChar(u'a' + char16_t(random() % 26));
    const Case cases[] = {
        {"mixed letters", random_text(random, 300'000, 20)},
        {"ASCII", ascii},
        {"ASCII with a final line feed", ascii + u'\n'},
        {"one long line", QString(300'000, u'q')},
    };
    for (const Case& c : cases) {
        QString reference = random_text(random, 9'000, 30);
        TextBlocks blocks(reference);
        const qsizetype at = blocks.line_start(40) + 3;
        reference.insert(at, c.inserted);
        blocks.replace(at, at, c.inserted);
        ASSERT_NO_FATAL_FAILURE(expect_same_lines(blocks, reference)) << c.name;
        for (const qsizetype p : {at, at + c.inserted.size() / 3, at + c.inserted.size(), reference.size()})
            ASSERT_EQ(blocks.utf8_offset(p), reference.left(p).toUtf8().size()) << c.name << " at " << p;
        // Every line once, as a lookup sees it, from a start and a count that cut blocks.
        const qsizetype first = 37, count = blocks.line_count() - first - 5;
        std::vector<int> seen(std::size_t(count), 0);
        std::vector<char> same(std::size_t(count), 0);
        blocks.for_each_line_shared_out(first, count, [&](qsizetype line, QStringView view) {
            seen[std::size_t(line - first)] += 1;
            same[std::size_t(line - first)] = view == blocks.line_view(line);
        });
        for (qsizetype i = 0; i < count; ++i) {
            ASSERT_EQ(seen[std::size_t(i)], 1) << c.name << ", line " << first + i;
            ASSERT_TRUE(same[std::size_t(i)]) << c.name << ", line " << first + i;
        }
    }
}

TEST(KeywordTextModel, TypingAndDeletionRunsUndoAsOneStep) {
    KeywordTextModel model;
    model.set_text(u"one\ntwo");
    model.set_cursor_and_anchor(3, 3);
    for (const char16_t c : u"abc") {
        if (c == 0) break;
        model.replace(model.cursor(), model.cursor(), QString(QChar(c)), EditKind::typing);
    }
    EXPECT_EQ(model.lines().text(), u"oneabc\ntwo");
    model.close_merge();
    model.replace(5, 6, QString(), EditKind::backspace);
    model.replace(4, 5, QString(), EditKind::backspace);
    EXPECT_EQ(model.lines().text(), u"onea\ntwo");
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(model.lines().text(), u"oneabc\ntwo");
    const auto change = model.undo();
    ASSERT_TRUE(change);
    EXPECT_EQ(model.lines().text(), u"one\ntwo");
    EXPECT_EQ(change->position, 3);
    EXPECT_EQ(change->removed, u"abc");
    EXPECT_TRUE(change->inserted.isEmpty());
    EXPECT_EQ(model.cursor(), 3);
    EXPECT_FALSE(model.can_undo());
    ASSERT_TRUE(model.redo());
    EXPECT_EQ(model.lines().text(), u"oneabc\ntwo");
    EXPECT_EQ(model.cursor(), 6);
}

// A line feed, a moved cursor or a different kind of edit starts a new step.
TEST(KeywordTextModel, RunsEndAtLineFeedsMovesAndOtherEdits) {
    KeywordTextModel model;
    model.replace(0, 0, u"a"_qs, EditKind::typing);
    model.replace(1, 1, u"\n"_qs, EditKind::typing);
    model.replace(2, 2, u"b"_qs, EditKind::typing);
    model.set_cursor_and_anchor(3, 3);
    model.replace(3, 3, u"c"_qs, EditKind::typing);
    model.replace(4, 4, u"d"_qs, EditKind::other);
    const QString expected[] = {u"a\nbc"_qs, u"a\nb"_qs, u"a\n"_qs, u"a"_qs, QString()};
    for (const QString& text : expected) {
        ASSERT_TRUE(model.undo());
        EXPECT_EQ(model.lines().text(), text);
    }
    EXPECT_FALSE(model.can_undo());
}

TEST(KeywordTextModel, UndoPutsBackTheSelectionAndANewEditDropsTheRedo) {
    KeywordTextModel model;
    model.set_text(u"apple banana");
    model.set_cursor_and_anchor(11, 6);
    model.replace(model.selection_start(), model.selection_end(), u"kiwi"_qs, EditKind::other);
    EXPECT_EQ(model.lines().text(), u"apple kiwia");
    model.undo();
    EXPECT_EQ(model.cursor(), 11);
    EXPECT_EQ(model.anchor(), 6);
    EXPECT_EQ(model.selected_text(), u"banan");
    EXPECT_TRUE(model.can_redo());
    model.replace(0, 0, u"x"_qs, EditKind::other);
    EXPECT_FALSE(model.can_redo());
}

// The history keeps the newest steps within its byte limit, and always the newest one.
TEST(KeywordTextModel, HistoryIsBoundedBySize) {
    KeywordTextModel model;
    model.set_history_limit(1000);
    const QString hundred(100, u'x');  // 200 bytes a step
    for (int i = 0; i < 20; ++i) model.replace(0, 0, hundred, EditKind::other);
    EXPECT_LE(model.history_size(), 1000);
    int undone = 0;
    while (model.undo()) ++undone;
    EXPECT_EQ(undone, 5);
    EXPECT_EQ(model.size(), 15 * 100);
    model.replace(0, model.size(), QString(3000, u'y'), EditKind::other);
    EXPECT_TRUE(model.can_undo()) << "the newest step stays whatever its size";
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(model.size(), 15 * 100);
}

TEST(KeywordTextModel, PositionsNeverSplitASurrogatePair) {
    KeywordTextModel model;
    model.set_text(u"a\U0001F600b");
    EXPECT_EQ(model.bounded(2), 1);
    EXPECT_EQ(model.bounded(3), 3);
    EXPECT_EQ(model.bounded(-5), 0);
    EXPECT_EQ(model.bounded(99), 4);
}

TEST(KeywordTextModel, SetTextStartsTheHistoryAfresh) {
    KeywordTextModel model;
    model.replace(0, 0, u"x"_qs, EditKind::typing);
    model.set_text(u"fresh");
    EXPECT_FALSE(model.can_undo());
    EXPECT_EQ(model.cursor(), 0);
}

TEST(KeywordTextModel, LineEndsBecomeLineFeeds) {
    const std::pair<QString, QString> cases[] = {
        {u"a\r\nb"_qs, u"a\nb"_qs}, {u"a\rb\r"_qs, u"a\nb\n"_qs}, {u"a\r\r\nb"_qs, u"a\n\nb"_qs}, {u"ab"_qs, u"ab"_qs}};
    for (const auto& [given, expected] : cases) EXPECT_EQ(tvl::normalised_line_ends(given), expected);
}

// A big text looked through and converted on several threads gives what the plain calls give, for
// texts of one part and of many, with and without line feeds to cut at; a lone surrogate is left
// to the caller with nothing appended.
TEST(BigText, ScansAndConversionsAgreeWithThePlainOnes) {
    std::mt19937 random(9);
    QString ascii;
    for (int i = 0; i < 1'500'000; ++i) ascii += random() % 19 == 0 ? u'\n' : QChar(u'a' + char16_t(random() % 26));
    const QString cases[] = {
        u"short"_qs,
        random_text(random, 1'200'000, 25),
        ascii,
        ascii + u'\t' + ascii.left(200),
        QString(1'200'000, u'\u00e9'),
        u"\t"_qs + ascii,
    };
    for (const QString& text : cases) {
        EXPECT_EQ(tvl::contains_shared_out(text, u'\t'), text.contains(u'\t')) << text.size();
        EXPECT_EQ(tvl::contains_shared_out(text, u'\r'), false) << text.size();
        const tvl::Utf8Parts parts = tvl::count_utf8_shared_out(text);
        EXPECT_EQ(parts.holds_tab, text.contains(u'\t')) << text.size();
        std::string out = "kept ";
        ASSERT_TRUE(tvl::append_utf8_shared_out(out, text, parts)) << text.size();
        ASSERT_TRUE(out == "kept " + text.toStdString()) << text.size();
    }
    // A TAB after the lone surrogate is still seen.
    QString lone = ascii;
    lone[700'000] = QChar(0xD800);
    lone[700'010] = u'\t';
    const tvl::Utf8Parts parts = tvl::count_utf8_shared_out(lone);
    EXPECT_FALSE(parts.counted);
    EXPECT_TRUE(parts.holds_tab);
    std::string out = "kept";
    EXPECT_FALSE(tvl::append_utf8_shared_out(out, lone, parts));
    EXPECT_EQ(out, "kept");
}
