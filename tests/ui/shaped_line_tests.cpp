// A long line shaped in pieces against the same line shaped whole by one QTextLayout: the same
// caret places, the same caret steps on screen, the same selection spans, after edits too.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextLayout>
#include <QtTest>
#include <memory>

#include "ui/editors/shaped_line.h"

using tvl::CharAdvances;
using tvl::ShapedLine;

namespace {

// Left-to-right words with right-to-left words and numbers among them, and runs without spaces.
QString mixed_line(int words) {
    static const QStringList vocabulary{
        QStringLiteral("plumber"), QStringLiteral("مرحبا"), QStringLiteral("near"),
        QStringLiteral("שלום"),    QStringLiteral("me"),    QStringLiteral("بالعالم"),
        QStringLiteral("42"),      QStringLiteral("서울"),  QStringLiteral("abcdefghij")};
    QString line;
    for (int i = 0; i < words; ++i) {
        if (i > 0) line += u' ';
        line += vocabulary[i % vocabulary.size()];
        // Words 0, 97, 194 and so on get 300 more letters with no space between. With 900 words
        // that is ten such runs, in a line of 8,199 characters.
        if (i % 97 == 0) line += QString(300, u'x');
    }
    return line;
}

// The reference: the whole text laid out by Qt as one line. line() hands out a light handle into
// the layout, so it may be used only while this object lives.
struct Whole {
    QTextLayout layout;
    Whole(const QString& text, const QFont& font) : layout(text, font) {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        // Without AlignAbsolute, Qt mirrors AlignLeft for right-to-left text. The line would then
        // sit at the far end of its huge width and its x values could not be compared.
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        layout.setTextOption(option);
        layout.beginLayout();
        // The width is far beyond any text used here, so the whole line fits at x 0. Lines can be
        // created only between beginLayout() and endLayout().
        layout.createLine().setLineWidth(1e9);
        layout.endLayout();
    }
    QTextLine line() const { return layout.lineAt(0); }
};

}  // namespace

// Holds ShapedLine to the answers of a plain QTextLayout for the same text and font. Pixel values
// may differ by a small tolerance, while caret steps must match exactly.
class ShapedLineTest : public QObject {
    Q_OBJECT

    QFont font_;
    // Built in initTestCase(), once the font has its size, and then shared by the lines of all
    // tests.
    std::unique_ptr<CharAdvances> advances_;

    // Every answer of `shaped` against the whole line's, every piece shaped first.
    void compare_with_whole(const ShapedLine& shaped, const QString& text) {
        const Whole whole(text, font_);
        // The results are dropped; the calls are made so that the pieces are shaped before the
        // width is read.
        for (qsizetype p = 0; p <= text.size(); p += 7) shaped.x_of(text, p);
        QVERIFY(qAbs(shaped.width() - whole.line().horizontalAdvance()) < 2);
        for (qsizetype p = 0; p <= text.size(); ++p) {
            // A caret cannot stand between the two halves of a surrogate pair. The size check
            // comes first because p also takes the end position, where there is no character.
            if (p < text.size() && text.at(p).isLowSurrogate()) continue;
            const qreal expected = whole.line().cursorToX(int(p));
            QVERIFY2(qAbs(shaped.x_of(text, p) - expected) < 2, qPrintable(QStringLiteral("x of %1").arg(p)));
            // The steps go left and right on screen, not back and forth in the text, so inside a
            // right-to-left word a step left moves forward in the string.
            QCOMPARE(shaped.beside(text, p, -1), whole.layout.leftCursorPosition(int(p)));
            QCOMPARE(shaped.beside(text, p, 1), whole.layout.rightCursorPosition(int(p)));
        }
        for (qreal x = -5; x < shaped.width() + 5; x += 13) {
            const qsizetype got = shaped.position_at(text, x, QTextLine::CursorBetweenCharacters);
            // Compared by place rather than by index: where directions meet, two text positions
            // can share one x, and either is a fair answer. The range starts and ends 5 pixels
            // outside the line to cover points beyond its ends.
            QVERIFY2(qAbs(shaped.x_of(text, got) - whole.line().cursorToX(whole.line().xToCursor(x))) < 2,
                     qPrintable(QStringLiteral("at x %1").arg(x)));
        }
    }

private slots:
    void initTestCase() {
        font_.setPixelSize(14);
        advances_ = std::make_unique<CharAdvances>(font_);
    }

    void short_lines_are_one_piece() {
        // The empty string still has to make one piece, with position 0 as its single caret place.
        for (const QString& text : {QStringLiteral("abc مرحبا xyz"), QStringLiteral("مرحبا بالعالم"), QString()}) {
            const ShapedLine shaped(text, font_, *advances_);
            QCOMPARE(shaped.piece_count(), 1);
            compare_with_whole(shaped, text);
        }
    }

    void long_lines_in_pieces_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("left to right") << mixed_line(900);
        // The leading Arabic word makes the base direction right to left, as isRightToLeft() goes
        // by the first strongly directed character.
        QTest::newRow("right to left") << QStringLiteral("مرحبا ") + mixed_line(900).replace(QStringLiteral("plumber"),
                                                                                             QStringLiteral("שלום"));
        QTest::newRow("no spaces") << QString(5000, u'a');
    }
    void long_lines_in_pieces() {
        QFETCH(QString, text);
        const ShapedLine shaped(text, font_, *advances_);
        // With three or more pieces, at least one has neighbours on both sides.
        QVERIFY(shaped.piece_count() > 2);
        compare_with_whole(shaped, text);
    }

    // An edit reshapes the pieces it touches; the line then answers as if shaped afresh.
    void edits_reshape_what_they_touch_data() {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("a letter") << 2500 << 0 << "x";
        QTest::newRow("right to left in a left to right run") << 2500 << 0 << "مرحبا";
        QTest::newRow("across pieces") << 1000 << 3000 << "";
        QTest::newRow("a long paste") << 10 << 0 << mixed_line(400);
        QTest::newRow("at the start") << 0 << 5 << "";
        // A position of -1 stands for the end of the line, which is filled in when the text has
        // been built.
        QTest::newRow("at the end") << -1 << 0 << " شكرا";
    }
    void edits_reshape_what_they_touch() {
        QFETCH(int, at);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        QString text = mixed_line(900);
        if (at < 0) at = int(text.size());
        ShapedLine shaped(text, font_, *advances_);
        // Shapes the line before the edit, so that the edit meets shaped pieces and stale ones
        // would show up in the comparison.
        for (qsizetype p = 0; p <= text.size(); p += 500) shaped.x_of(text, p);
        text.replace(at, removed, inserted);
        // The line is told after the text has changed: it gets the new text, but the position and
        // removed length describe the old one.
        shaped.edit(text, at, removed, inserted.size());
        compare_with_whole(shaped, text);
    }

    // Selection spans are where the selected letters are drawn, in a piece and across pieces.
    void spans_cover_the_selected_letters() {
        const QString text = mixed_line(900);
        const ShapedLine shaped(text, font_, *advances_);
        const Whole whole(text, font_);
        for (qsizetype p = 0; p <= text.size(); p += 100) shaped.x_of(text, p);
        for (const auto& [from, to] : {std::pair{3, 20}, std::pair{1000, 3100}, std::pair{0, int(text.size())}}) {
            const auto spans = shaped.spans(text, from, to, -1, 1e9);
            // One selection can give several spans, since a range that is continuous in the text
            // may be split on screen where directions mix. The widths are therefore summed.
            qreal covered = 0;
            for (const auto& [l, r] : spans) covered += r - l;
            qreal expected = 0;
            for (const QGlyphRun& run : whole.line().glyphRuns(from, to - from)) expected += run.boundingRect().width();
            QVERIFY2(qAbs(covered - expected) < 3, qPrintable(QStringLiteral("%1 %2").arg(covered).arg(expected)));
            // The right total could still come from spans in the wrong places, so the centre of
            // every eleventh letter must also fall inside a span, give or take a pixel.
            for (int i = from; i < to; i += 11) {
                const QRectF box = whole.line().glyphRuns(i, 1).value(0).boundingRect();
                // Characters with no glyph of their own give an empty box, which has no centre to
                // test.
                if (box.width() < 1) continue;
                const bool inside = std::any_of(spans.begin(), spans.end(), [&](const auto& s) {
                    return s.first <= box.center().x() + 1 && box.center().x() - 1 <= s.second;
                });
                QVERIFY2(inside, qPrintable(QStringLiteral("letter %1").arg(i)));
            }
        }
    }
};

// Creates the application object before the slots run, which fonts and text layouts need.
QTEST_MAIN(ShapedLineTest)
#include "shaped_line_tests.moc"
