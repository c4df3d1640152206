// The group cards' keywords editor on its own, offscreen: real key, mouse and input-method events
// sent through a window, checked against its text, cursor, selection and what it reports.
#include <QAccessible>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTextLayout>
#include <QtTest>
#include <memory>
#include <string>
#include <tuple>

#include "platform/window_backend/access_overrides.h"
#include "platform/window_backend/access_rules.h"
#include "ui/editors/keyword_editor.h"
#include "ui/editors/keyword_editor_accessible.h"
#include "ui/editors/selection_on_request.h"
#include "ui/editors/text_blocks.h"

using tvl::KeywordEditor;

namespace {

// "ab|c" marks the cursor with '|'; "a[bc|" a selection from '[' (anchor) to '|' (cursor).
struct Marked {
    QString text;
    int cursor = 0;
    int anchor = 0;
};

// Marks are taken out as they are met, so the text's size at a mark is its offset in the plain
// text: "a[bc|d" gives text "abcd", anchor 1 and cursor 3. Without a '|' the cursor stays 0, and
// of two equal marks the later one counts. A text that holds '|' or '[' itself can't be written
// this way.
Marked parse(const QString& marked) {
    Marked m;
    int anchor = -1;
    for (const QChar c : marked) {
        if (c == u'|') m.cursor = int(m.text.size());
        else if (c == u'[') anchor = int(m.text.size());
        else m.text += c;
    }
    // Without a '[' the anchor is the cursor, which select() then takes as an empty selection.
    m.anchor = anchor < 0 ? m.cursor : anchor;
    return m;
}

// The reverse of parse(), so a test can compare text, cursor and anchor as one string. The editor
// gives the selection as start and end, so the anchor is taken as whichever end the cursor isn't
// at: with start 4, end 7 and cursor 4 the anchor is 7, and the result reads "one |two[". With
// nothing selected both ends equal the cursor and one mark is written.
QString marked(const KeywordEditor& e) {
    QString out = e.text();
    const int cursor = e.cursorPosition();
    const int anchor = cursor == e.selectionStart() ? e.selectionEnd() : e.selectionStart();
    if (anchor != cursor) {
        // Insert the later mark first so the earlier offset stays right.
        if (anchor > cursor) {
            // In "one two" with anchor 7 and cursor 4, putting '|' in at 4 first would shift the
            // text by one, and '[' put in at 7 would land before the last letter.
            out.insert(anchor, u'[');
            out.insert(cursor, u'|');
        } else {
            out.insert(cursor, u'|');
            out.insert(anchor, u'[');
        }
    } else {
        out.insert(cursor, u'|');
    }
    return out;
}

}  // namespace

// Each test function, and each row of a data-driven one, gets a fresh window and editor from
// init(). Most tests put a state in with set(), send keys with press() or mouse events to
// at_position(), and compare marked() or the editor's properties. Events go to the window, not to
// the editor, so focus and delivery are part of what is tested.
class KeywordEditorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickWindow> window_;
    // Set by use_editor_from_qml() and otherwise null. An editor made from QML needs its engine
    // for as long as it lives, which is why cleanup() lets the window go first.
    std::unique_ptr<QQmlEngine> engine_;
    // Not owned here: the editor is a child of the window's content item and dies with the window.
    // use_editor_from_qml() swaps it for another one, so a test must not keep a copy of the
    // pointer across that call.
    KeywordEditor* editor_ = nullptr;

    // The anchor goes first and the cursor second, so a selection can point either way. setText()
    // counts as loading, not as an edit: it sends no textEdited and leaves nothing to undo, which
    // undo_merges_runs() relies on when it starts over in the middle.
    void set(const QString& marked_text) {
        const Marked m = parse(marked_text);
        editor_->setText(m.text);
        editor_->select(m.anchor, m.cursor);
    }
    // Keys as "C+S+Left" (Control, Shift); a single character types it; "'x y'" types text.
    void press(const QString& keys) {
        // Spaces part the tokens and are not typed: "x y" types "xy", as the row "typing" expects.
        for (const QString& token : keys.split(u' ', Qt::SkipEmptyParts)) {
            Qt::KeyboardModifiers mods;
            QString name = token;
            // Takes off one modifier at a time: "C+S+Left" becomes "S+Left", then "Left" with
            // Control and Shift set. The size check leaves a token of one or two characters whole.
            // A prefix letter other than C or S is dropped without setting a modifier.
            while (name.size() > 2 && name.at(1) == u'+') {
                if (name.at(0) == u'C') mods |= Qt::ControlModifier;
                if (name.at(0) == u'S') mods |= Qt::ShiftModifier;
                name = name.mid(2);
            }
            // The capital letters here are keys for shortcuts and small letters are text, so "C+A
            // z" presses Ctrl+A and then types "z". A new shortcut letter has to be added to this
            // table before a test can press it by its capital.
            static const QHash<QString, Qt::Key> named{
                {"Left", Qt::Key_Left},
                {"Right", Qt::Key_Right},
                {"Up", Qt::Key_Up},
                {"Down", Qt::Key_Down},
                {"Home", Qt::Key_Home},
                {"End", Qt::Key_End},
                {"Return", Qt::Key_Return},
                {"Backspace", Qt::Key_Backspace},
                {"Delete", Qt::Key_Delete},
                {"Tab", Qt::Key_Tab},
                {"PgDown", Qt::Key_PageDown},
                {"PgUp", Qt::Key_PageUp},
                {"Insert", Qt::Key_Insert},
                {"A", Qt::Key_A},
                {"Z", Qt::Key_Z},
                {"Y", Qt::Key_Y},
                {"V", Qt::Key_V},
                {"C", Qt::Key_C},
                {"X", Qt::Key_X},
                {"Menu", Qt::Key_Menu},
                {"F10", Qt::Key_F10},
            };
            // A name missing from the table is typed letter by letter, so a misspelt key name
            // shows up as text in the editor. toLatin1() has no value for characters beyond
            // Latin-1; tests send those through an input method event or QTest::sendKeyEvent.
            if (named.contains(name)) QTest::keyClick(window_.get(), named.value(name), mods);
            else
                for (const QChar c : name) QTest::keyClick(window_.get(), c.toLatin1(), mods);
        }
    }
    // Sent to the window, which hands it to the item with the focus.
    // input_method_copy_after_a_focus_change() needs this: the same call reaches the other editor
    // once the focus has moved.
    void send_input_method(QInputMethodEvent& event) { QGuiApplication::sendEvent(window_.get(), &event); }
    // The editor as the program's QML makes it: Qt Quick gives an item an accessible interface
    // (which the editor's wraps) only once the item has an Accessible role or name.
    void use_editor_from_qml() {
        // The type has to be registered before the component is compiled, or the import of
        // EditorTest finds nothing.
        qmlRegisterType<KeywordEditor>("EditorTest", 1, 0, "KeywordEditor");
        engine_ = std::make_unique<QQmlEngine>();
        QQmlComponent component(engine_.get());
        component.setData(
            "import QtQuick\nimport EditorTest\nKeywordEditor {\n"
            "  Accessible.role: Accessible.EditableText\n  Accessible.name: \"Keywords\"\n}",
            QUrl());
        auto* editor = qobject_cast<KeywordEditor*>(component.create());
        // A failed check returns from this helper alone, not from the test that called it. Callers
        // therefore look at QTest::currentTestFailed() right after the call and stop there, with
        // editor_ still pointing at the editor from init().
        QVERIFY2(editor, qPrintable(component.errorString()));
        // The window's content item becomes the owner, so the QML garbage collector must keep its
        // hands off this object.
        QQmlEngine::setObjectOwnership(editor, QQmlEngine::CppOwnership);
        // Two parents for two jobs: the QObject parent deletes the editor along with the window,
        // the parent item puts it into the scene so that it is drawn and gets events.
        editor->setParent(window_->contentItem());
        editor->setParentItem(window_->contentItem());
        // Same place and size as in init(), but font and paddings stay at their defaults, so tests
        // that use this editor should not reckon with the pixel sizes set there.
        editor->setPosition(QPointF(10, 10));
        editor->setSize(QSizeF(200, 120));
        // The editor from init() goes only once its replacement stands, so a failure above leaves
        // editor_ valid. The focus has to be asked for again because it belonged to the deleted
        // item.
        delete editor_;
        editor_ = editor;
        editor_->forceActiveFocus();
    }
    // A point in window coordinates on the caret's place at this offset, halfway down the line so
    // that rounding can't slip into the next one. dx moves it off the boundary between two
    // characters: positive into the one after, negative into the one before (in left-to-right
    // text). The position must be scrolled into view, or the point falls outside the editor.
    QPoint at_position(int position, qreal dx = 0) {
        const QRectF r = editor_->positionToRectangle(position);
        return editor_->mapToScene(QPointF(r.x() + dx, r.center().y())).toPoint();
    }

private slots:
    // QtTest runs this before each test function and before each data row, so rows can't affect
    // one another.
    void init() {
        window_ = std::make_unique<QQuickWindow>();
        // Larger than the editor on purpose: the editor ends at y 130, which leaves room for the
        // second one that input_method_copy_after_a_focus_change() puts at y 140.
        window_->resize(320, 240);
        editor_ = new KeywordEditor(window_->contentItem());
        editor_->setPosition(QPointF(10, 10));
        editor_->setSize(QSizeF(200, 120));
        // Font size, paddings and editor height together decide how many lines fit, which the row
        // "page down" depends on.
        QFont font = editor_->font();
        font.setPixelSize(14);
        editor_->setFont(font);
        editor_->setLeftPadding(8);
        editor_->setRightPadding(8);
        editor_->setTopPadding(6);
        editor_->setBottomPadding(6);
        window_->show();
        // Key and mouse events and grabWindow() need a window that is really shown, and keys reach
        // the editor only while it has the focus. Both are checked here so that a failing setup
        // isn't taken for a failing editor.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        editor_->forceActiveFocus();
        QVERIFY(editor_->hasActiveFocus());
    }
    void cleanup() {
        // The order matters: the window takes the editor with it, also one made from QML, while
        // that editor's engine still exists. After this editor_ dangles until it is set to null
        // below.
        window_.reset();
        engine_.reset();
        editor_ = nullptr;
        // The clipboard belongs to the application and outlives the window, so text left by one
        // test would otherwise be there to paste in the next.
        QGuiApplication::clipboard()->clear();
    }

    // What the editing and moving keys do to text, cursor and selection.
    void keys_data() {
        // "before" and "after" are in the notation of parse() and marked(), "keys" in that of
        // press(). Since "after" holds the cursor and the anchor too, a row fails when the text is
        // right but the caret ends up in the wrong place.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");
        QTest::newRow("typing") << "ab|c"
                                << "x y"
                                << "abxy|c";
        QTest::newRow("typing replaces the selection") << "a[bc|d"
                                                       << "x"
                                                       << "ax|d";
        QTest::newRow("return breaks the line") << "ab|c"
                                                << "Return"
                                                << "ab\n|c";
        QTest::newRow("shift+return too") << "ab|c"
                                          << "S+Return"
                                          << "ab\n|c";
        // The row looks at the text alone; where Tab takes the focus is not checked here.
        QTest::newRow("tab types nothing") << "ab|c"
                                           << "Tab"
                                           << "ab|c";
        QTest::newRow("backspace") << "ab|c"
                                   << "Backspace"
                                   << "a|c";
        QTest::newRow("backspace joins lines") << "ab\n|c"
                                               << "Backspace"
                                               << "ab|c";
        QTest::newRow("backspace takes the selection") << "[ab|c"
                                                       << "Backspace"
                                                       << "|c";
        QTest::newRow("delete") << "a|bc"
                                << "Delete"
                                << "a|c";
        QTest::newRow("delete joins lines") << "ab|\nc"
                                            << "Delete"
                                            << "ab|c";
        // The emoji is two UTF-16 units, so the cursor stands at 3 and Backspace has to remove two
        // units. Taking one would leave half a surrogate pair in the text.
        QTest::newRow("backspace takes a pair whole") << QString::fromUtf8("a😀|b") << "Backspace"
                                                      << "a|b";
        QTest::newRow("delete takes a pair whole") << QString::fromUtf8("a|😀b") << "Delete"
                                                   << "a|b";
        QTest::newRow("left steps over a pair") << QString::fromUtf8("a😀|b") << "Left" << QString::fromUtf8("a|😀b");
        QTest::newRow("shift+right selects a pair")
            << QString::fromUtf8("a|😀b") << "S+Right" << QString::fromUtf8("a[😀|b");
        QTest::newRow("ctrl+backspace takes a word") << "one two|"
                                                     << "C+Backspace"
                                                     << "one |";
        // Ctrl+Delete removes up to the start of the next word, so the space after "two" goes as
        // well: offsets 4 to 8. In the row "ctrl+delete runs to the next word" the cursor is
        // already at a word's end and just the space goes.
        QTest::newRow("ctrl+delete takes a word") << "one |two x"
                                                  << "C+Delete"
                                                  << "one |x";
        QTest::newRow("ctrl+delete runs to the next word") << "one| two"
                                                           << "C+Delete"
                                                           << "one|two";
        QTest::newRow("ctrl+left") << "one two|"
                                   << "C+Left"
                                   << "one |two";
        QTest::newRow("ctrl+right") << "|one two"
                                    << "C+Right"
                                    << "one |two";
        // The '[' stands to the right of the '|': the cursor moved back to 4 while the anchor
        // stayed at 7.
        QTest::newRow("ctrl+shift+left selects a word") << "one two|"
                                                        << "C+S+Left"
                                                        << "one |two[";
        // Ending a selection is not a step: the cursor goes from 3 to the selection's start at 1,
        // not to 2.
        QTest::newRow("left ends a selection at its start") << "a[bc|d"
                                                            << "Left"
                                                            << "a|bcd";
        // Here the cursor is the left end (1) and the anchor the right one (3). Right still goes
        // to 3, so the side is chosen by the key and not by where the cursor is.
        QTest::newRow("right ends a selection at its end") << "a|bc[d"
                                                           << "Right"
                                                           << "abc|d";
        QTest::newRow("left crosses the line break") << "ab\n|c"
                                                     << "Left"
                                                     << "ab|\nc";
        QTest::newRow("home and end") << "x\nab|c\ny"
                                      << "Home"
                                      << "x\n|abc\ny";
        QTest::newRow("end") << "x\na|bc\ny"
                             << "End"
                             << "x\nabc|\ny";
        QTest::newRow("shift+end") << "x\na|bc\ny"
                                   << "S+End"
                                   << "x\na[bc|\ny";
        QTest::newRow("ctrl+home") << "x\na|bc\ny"
                                   << "C+Home"
                                   << "|x\nabc\ny";
        QTest::newRow("ctrl+shift+end") << "x\na|bc\ny"
                                        << "C+S+End"
                                        << "x\na[bc\ny|";
        // The middle line has one letter, so the cursor can't keep its place there. The place it
        // started from has to be remembered across both presses, or it would end after the "e" of
        // the last line.
        QTest::newRow("down keeps the column") << "abc|\nd\nefg"
                                               << "Down Down"
                                               << "abc\nd\nefg|";
        QTest::newRow("up") << "abc\nde|f"
                            << "Up"
                            << "ab|c\ndef";
        QTest::newRow("shift+down") << "a|bc\ndef"
                                    << "S+Down"
                                    << "a[bc\nd|ef";
        QTest::newRow("ctrl+a") << "ab|c\nd"
                                << "C+A"
                                << "[abc\nd|";
        QTest::newRow("ctrl+a then typing") << "ab|c\nd"
                                            << "C+A z"
                                            << "z|";
        QTest::newRow("shift+down on the last line selects to its end") << "ab\nc|de"
                                                                        << "S+Down"
                                                                        << "ab\nc[de|";
        QTest::newRow("shift+up on the first line selects to its start") << "ab|c\nd"
                                                                         << "S+Up"
                                                                         << "|ab[c\nd";
        // Ctrl+A leaves the cursor at the end of the last line, so Down has nowhere to go. It then
        // leaves the selection alone instead of ending it, and the next row holds the same for Up.
        QTest::newRow("down on the last line keeps the selection") << "ab|c\nd"
                                                                   << "C+A Down"
                                                                   << "[abc\nd|";
        QTest::newRow("up on the first line keeps the selection") << "a[b|c\nd"
                                                                  << "Up"
                                                                  << "a[b|c\nd";
        // Cursor 1, anchor 3. Down keeps the cursor's column and lands at 5, after the "d".
        // Starting from the selection's end it would have landed after "def".
        QTest::newRow("down from a selection goes on from the cursor") << "a|b[c\ndef"
                                                                       << "Down"
                                                                       << "abc\nd|ef";
        // A page is counted in lines that fit the editor from init(), here five. Another font
        // size, padding or height there can move the expected mark.
        QTest::newRow("page down") << "|1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"
                                   << "PgDown"
                                   << "1\n2\n3\n4\n5\n|6\n7\n8\n9\n10\n11\n12";
    }
    void keys() {
        QFETCH(QString, before);
        QFETCH(QString, keys);
        QFETCH(QString, after);
        set(before);
        press(keys);
        QCOMPARE(marked(*editor_), after);
    }

    // The Menu key and Shift+F10 ask for the context menu below the caret; they type nothing.
    void menu_keys() {
        QSignalSpy asked(editor_, &KeywordEditor::contextMenuRequested);
        set("ab\nc|d");
        press("Menu");
        QCOMPARE(asked.count(), 1);
        // The point is given in the editor's own coordinates, at the lower left corner of the
        // caret, so a menu opened there leaves the caret's line uncovered.
        const QRectF caret = editor_->cursorRectangle();
        QCOMPARE(asked.last().at(0).toPointF(), QPointF(caret.x(), caret.bottom()));
        press("S+F10");
        QCOMPARE(asked.count(), 2);
        QCOMPARE(marked(*editor_), QStringLiteral("ab\nc|d"));
    }

    // A double click takes the word, the run of ideographs or kana, or the run of punctuation
    // under the pointer; on whitespace the unit on the nearer side; never the space itself.
    void double_click_takes_a_unit_data() {
        QTest::addColumn<QString>("text");
        // The offset of the character clicked, and in the next column which half of it is hit. The
        // half matters at a boundary, where the nearest cursor position belongs to two characters
        // at once.
        QTest::addColumn<int>("character");
        QTest::addColumn<bool>("right_half");
        QTest::addColumn<QString>("selected");
        // Offsets used by the rows: the two ideographs at 0 and 1, a space at 2, the four kana at
        // 3 to 6, a space at 7, the last ideograph at 8.
        const QString tokyo = QString::fromUtf8("東京 ラーメン 屋");
        QTest::newRow("an ideograph takes its run") << tokyo << 1 << true << QString::fromUtf8("東京");
        QTest::newRow("the first ideograph too") << tokyo << 0 << false << QString::fromUtf8("東京");
        QTest::newRow("katakana word") << tokyo << 4 << false << QString::fromUtf8("ラーメン");
        QTest::newRow("a lone ideograph") << tokyo << 8 << true << QString::fromUtf8("屋");
        QTest::newRow("space, left half: the word before") << tokyo << 2 << false << QString::fromUtf8("東京");
        QTest::newRow("space, right half: the word after") << tokyo << 2 << true << QString::fromUtf8("ラーメン");
        QTest::newRow("chinese run") << QString::fromUtf8("中文关键词 ok") << 2 << false
                                     << QString::fromUtf8("中文关键词");
        QTest::newRow("a dot takes itself") << "keyword.com" << 7 << false << ".";
        QTest::newRow("its right half too") << "keyword.com" << 7 << true << ".";
        // The right half of the "d" at 6 is nearest to cursor position 7, which is also where the
        // dot begins. The unit has to come from the character under the pointer; going by the
        // nearest position would select the dot.
        QTest::newRow("last letter before the dot") << "keyword.com" << 6 << true << "keyword";
        QTest::newRow("a comma takes itself") << "a, b" << 1 << true << ",";
        QTest::newRow("a run of dots") << "x...y" << 2 << false << "...";
        QTest::newRow("a bracket") << "(abc)" << 0 << true << "(";
        QTest::newRow("an apostrophe inside a word") << "it's ok" << 1 << true << "it's";
        QTest::newRow("hangul word") << QString::fromUtf8("서울 맛집") << 4 << false << QString::fromUtf8("맛집");
        // Spaces at 1, 2 and 3. The left half of the middle one is nearer to "a" than to "b".
        QTest::newRow("among spaces") << "a   b" << 2 << false << "a";
        // Offset 13 is the last of the two trailing spaces. Nothing follows on the right, so even
        // its right half falls back to the word before.
        QTest::newRow("past the line's end") << "apple banana  " << 13 << true << "banana";
    }
    void double_click_takes_a_unit() {
        QFETCH(QString, text);
        QFETCH(int, character);
        QFETCH(bool, right_half);
        QFETCH(QString, selected);
        set(text + u'|');
        // The character's drawn width, taken from the caret places on its two sides. The click
        // then goes a quarter or three quarters of the way in, clear of both edges. This works
        // because the texts here run left to right.
        const qreal width =
            editor_->positionToRectangle(character + 1).x() - editor_->positionToRectangle(character).x();
        QTest::mouseDClick(window_.get(), Qt::LeftButton, {},
                           at_position(character, width * (right_half ? 0.75 : 0.25)));
        QCOMPARE(editor_->selectedText(), selected);
    }

    // Typing over a double-clicked word keeps the spaces around it.
    void typing_over_a_double_click() {
        // Each entry is text, offset of the character to double-click, and the state after typing
        // "x". In "one two three" offset 5 is the "w": if the selection took the space along, the
        // result would be "one xthree".
        for (const auto& [text, character, after] :
             {std::tuple{"apple banana", 8, "apple x|"}, std::tuple{"東京 ラーメン 屋", 1, "x| ラーメン 屋"},
              std::tuple{"one two three", 5, "one x| three"}}) {
            set(QString::fromUtf8(text) + u'|');
            const qreal width =
                editor_->positionToRectangle(character + 1).x() - editor_->positionToRectangle(character).x();
            QTest::mouseDClick(window_.get(), Qt::LeftButton, {}, at_position(character, width * 0.75));
            press("x");
            QCOMPARE(marked(*editor_), QString::fromUtf8(after));
            // QtTest stamps its mouse events from this clock. Moving it on by the double-click
            // interval parts the loop's next double click from this one without really waiting.
            QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;  // no third press
        }
    }

    // Scrolled text and its selection stay inside the rounded frame the editor fills.
    void corners_stay_clear() {
        // Without paddings the text and its selection reach into the very corner, which is where
        // the rounding has to cut them off.
        editor_->setLeftPadding(0);
        editor_->setTopPadding(0);
        editor_->setCornerRadius(8);
        editor_->setSelectionColor(Qt::red);
        // Wider and taller than the editor, so that both scroll offsets set below are possible.
        QStringList lines(60, QString(80, u'w'));
        editor_->setText(lines.join(u'\n'));
        editor_->selectAll();
        // Five whole lines and three pixels: the top edge cuts through a line, so a partly
        // scrolled-out line lies in the corner.
        editor_->setContentY(5 * editor_->lineHeight() + 3);
        editor_->setContentX(40);
        const QImage shot = window_->grabWindow();
        // With a radius of 8 the corner's circle has its centre at (8, 8). The point (1, 1) is
        // about 9.9 away from it and so outside the frame, while (12, 12) is well inside.
        const QPoint corner = editor_->mapToScene(QPointF(1, 1)).toPoint();
        const QPoint inside = editor_->mapToScene(QPointF(12, 12)).toPoint();
        // Shows that the selection was painted at all; without this the check of the corner would
        // also pass on an empty picture.
        QCOMPARE(QColor(shot.pixel(inside)), QColor(Qt::red));
        QVERIFY(QColor(shot.pixel(corner)) != QColor(Qt::red));
    }

    // Text an assistive tool sets turns CR LF and lone CR into line breaks, as a paste does.
    void assistant_text_line_ends() {
        set("x|");
        editor_->replaceByAssistant(0, 1, QStringLiteral("a\r\nb\rc"));
        QCOMPARE(editor_->text(), QStringLiteral("a\nb\nc"));
        // CR LF has to become one break: turned into two, the text would have four lines.
        QCOMPARE(editor_->lineCount(), 3);
    }

    // Characters a keyboard layout types that are not plain letters: a zero-width non-joiner (also
    // with Control+Shift, as some layouts give it), a private-use letter; Control+letter types nothing.
    void typed_characters() {
        set("a|b");
        // The key is unknown and the character is carried as the event's text, so the text is all
        // the editor can go by. press() can't do this, as it types Latin-1 alone.
        const auto type = [this](QChar c, Qt::KeyboardModifiers mods) {
            QTest::sendKeyEvent(QTest::Click, window_.get(), Qt::Key_unknown, QString(c), mods);
        };
        type(QChar(0x200C), Qt::NoModifier);
        type(QChar(0x200C), Qt::ControlModifier | Qt::ShiftModifier);
        type(QChar(0xE000), Qt::NoModifier);
        // Control by itself is not what keeps a character out: the non-joiner above came with
        // Control and Shift and entered, this "q" comes with Control and does not. Four events,
        // three characters in the expected text.
        type(QChar(u'q'), Qt::ControlModifier);
        QCOMPARE(marked(*editor_), QStringLiteral("a\u200C\u200C\uE000|b"));
    }

    // Typing runs and runs of deletions undo as one step each; a move ends a run.
    void undo_merges_runs() {
        QSignalSpy edits(editor_, &KeywordEditor::textEdited);
        set("|");
        // Makes three undo steps: "abc", the line break, "de". The break is a step of its own and
        // parts the typing before it from the typing after it.
        press("a b c Return d e");
        QCOMPARE(editor_->text(), QStringLiteral("abc\nde"));
        press("C+Z");
        QCOMPARE(editor_->text(), QStringLiteral("abc\n"));
        press("C+Z");
        QCOMPARE(editor_->text(), QStringLiteral("abc"));
        press("C+Z");
        QCOMPARE(editor_->text(), QString());
        press("C+S+Z");
        // Redo also restores the cursor, after the text it brought back. Ctrl+Shift+Z is tried
        // here and Ctrl+Y next.
        QCOMPARE(marked(*editor_), QStringLiteral("abc|"));
        press("C+Y");
        QCOMPARE(editor_->text(), QStringLiteral("abc\n"));
        // Deleting back three letters is one step; a move in between splits typing.
        set("hello|");
        press("Backspace Backspace Backspace");
        QCOMPARE(editor_->text(), QStringLiteral("he"));
        // Left and Right bring the cursor back to where it was, yet they end the run: "x" and "y"
        // are undone one by one.
        press("x Left Right y");
        QCOMPARE(editor_->text(), QStringLiteral("hexy"));
        press("C+Z");
        QCOMPARE(editor_->text(), QStringLiteral("hex"));
        press("C+Z");
        QCOMPARE(editor_->text(), QStringLiteral("he"));
        press("C+Z");
        QCOMPARE(marked(*editor_), QStringLiteral("hello|"));
        QVERIFY(!editor_->canUndo());
        // Each undo and redo is a change of its own, reported once.
        QCOMPARE(edits.count(), 6 + 3 + 2 + 3 + 2 + 3);
    }

    // Pasting turns CR LF and lone CR into LF; cut and copy by every binding.
    void clipboard_keys() {
        QClipboard* board = QGuiApplication::clipboard();
        set("x|y");
        // The tab goes in with the paste although the Tab key types none, and CR LF becomes one
        // line break, not two.
        board->setText(QStringLiteral("a\r\nb\rc\td"));
        press("C+V");
        QCOMPARE(marked(*editor_), QStringLiteral("xa\nb\nc\td|y"));
        set("x|y");
        press("S+Insert");
        QCOMPARE(editor_->text(), QStringLiteral("xa\nb\nc\tdy"));
        set("a[bc|d");
        press("C+Insert");
        QCOMPARE(board->text(), QStringLiteral("bc"));
        QCOMPARE(editor_->text(), QStringLiteral("abcd"));
        set("a[bc|d");
        // With a selection Shift+Delete cuts: the text has to be on the clipboard, not just gone
        // from the editor.
        press("S+Delete");
        QCOMPARE(board->text(), QStringLiteral("bc"));
        QCOMPARE(marked(*editor_), QStringLiteral("a|d"));
        set("[ab|");
        press("C+X");
        QCOMPARE(board->text(), QStringLiteral("ab"));
        QCOMPARE(editor_->text(), QString());
        QVERIFY(editor_->canPaste());
        press("C+C");  // nothing selected: the clipboard stays
        QCOMPARE(board->text(), QStringLiteral("ab"));
    }

    // Setting the text reports nothing; every change by the user reports once, as the edit alone:
    // applied to copies of the text by its character and its UTF-8 places, each edit keeps them
    // equal to the editor's text.
    void reports_each_change_once() {
        QSignalSpy changes(editor_, &KeywordEditor::textChanged);
        // Chosen so that the two kinds of offset drift apart: the emoji is two UTF-16 units but
        // four bytes, the Korean syllable one unit but three bytes. The last line thus begins at
        // character 9 and at byte 13.
        editor_->setText(QStringLiteral("one\n\U0001F600 두\ntwo"));
        QString copy = editor_->text();
        std::string utf8 = copy.toStdString();
        int edits = 0;
        // The first two numbers count UTF-16 units, the last two UTF-8 bytes, and both describe
        // the text as it was before the edit. A wrong place, a wrong length, or an edit told twice
        // or not at all makes a copy differ from the editor's text in same().
        const auto connection = connect(editor_, &KeywordEditor::textEdited, this,
                                        [&](int position, int removed, const QString& inserted, int at, int bytes) {
                                            ++edits;
                                            copy.replace(position, removed, inserted);
                                            utf8.replace(std::size_t(at), std::size_t(bytes), inserted.toStdString());
                                        });
        const auto same = [&] {
            QCOMPARE(copy, editor_->text());
            QCOMPARE(QString::fromStdString(utf8), editor_->text());
        };
        // This one change is the setText() above: textChanged covers loading as well, textEdited
        // does not.
        QCOMPARE(changes.count(), 1);
        press("C+End Left S+Left S+Home Right Up");  // moves only
        QCOMPARE(edits, 0);
        press("z");
        QCOMPARE(edits, 1);
        same();
        // A line break and a character of three bytes, so the pasted text also has different
        // lengths in characters and bytes.
        QGuiApplication::clipboard()->setText(QStringLiteral("p\nq한"));
        press("C+Home Down End C+V");
        QCOMPARE(edits, 2);
        same();
        // Four edits among the moves: the Backspace, an undo, a redo and another undo, which takes
        // the count from 2 to 6.
        press("Left Left S+Up Backspace C+Z C+Y C+Z");
        QCOMPARE(edits, 6);
        same();
        press("C+A Backspace");
        QCOMPARE(edits, 7);
        same();
        QCOMPARE(copy, QString());
        press("Backspace");  // nothing left to delete
        QCOMPARE(edits, 7);
        // The handler holds references to local variables of this function, while the editor lives
        // on until cleanup().
        disconnect(connection);
    }

    // An input method's unfinished text shows at the cursor without entering the text; its
    // commit enters as one edit, replacing the selection or the range it names.
    void input_method() {
        QSignalSpy edits(editor_, &KeywordEditor::textEdited);
        set("ab|c");
        QCOMPARE(editor_->inputMethodQuery(Qt::ImEnabled).toBool(), true);
        const qreal caret_before = editor_->cursorRectangle().x();
        // The attribute puts the caret after the first character of the unfinished text and makes
        // it visible (a length of 0 would hide it).
        QInputMethodEvent compose(QStringLiteral("한"), {{QInputMethodEvent::Cursor, 1, 1}});
        send_input_method(compose);
        QCOMPARE(editor_->text(), QStringLiteral("abc"));
        QCOMPARE(editor_->preeditText(), QStringLiteral("한"));
        // The caret moves along with the unfinished text although the cursor's offset in the text
        // is unchanged.
        QVERIFY(editor_->cursorRectangle().x() > caret_before);
        QCOMPARE(edits.count(), 0);
        // An event with a commit and no unfinished text ends the composition, so preeditText() is
        // empty afterwards.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("한"));
        send_input_method(commit);
        QCOMPARE(marked(*editor_), QStringLiteral("ab한|c"));
        QCOMPARE(editor_->preeditText(), QString());
        QCOMPARE(edits.count(), 1);

        // Replacement of the character before the cursor, as a composing input method does.
        QInputMethodEvent replace;
        // The range is relative to the cursor: from one character before it, one character long.
        // The syllable just committed is replaced, and it counts as one edit and not as a removal
        // and an insertion.
        replace.setCommitString(QStringLiteral("韓"), -1, 1);
        send_input_method(replace);
        QCOMPARE(marked(*editor_), QStringLiteral("ab韓|c"));
        QCOMPARE(edits.count(), 2);

        // A commit over a selection replaces it in one edit.
        set("x\na[bc|d");
        QInputMethodEvent over;
        over.setCommitString(QStringLiteral("日本"));
        send_input_method(over);
        QCOMPARE(marked(*editor_), QStringLiteral("x\na日本|d"));
        QCOMPARE(edits.count(), 3);

        // What the input method reads: the cursor's line and the cursor in it.
        QCOMPARE(editor_->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("a日本d"));
        // Counted within the line: the cursor is at 5 in the whole text, and the line begins at 2.
        // The same shift gives the anchor 0 further down for a selection that starts at 2.
        QCOMPARE(editor_->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
        QCOMPARE(editor_->inputMethodQuery(Qt::ImCursorRectangle).toRectF(), editor_->cursorRectangle());
        QVERIFY(editor_->inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhMultiLine);
        editor_->select(2, 4);
        QCOMPARE(editor_->inputMethodQuery(Qt::ImCurrentSelection).toString(), QStringLiteral("a日"));
        QCOMPARE(editor_->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 0);
        // Qt Quick asks an item for input method data only when it carries this flag.
        QVERIFY(editor_->flags() & QQuickItem::ItemAcceptsInputMethod);

        // A click while composing ends the composition; it does not travel with the cursor.
        set("abc|");
        QInputMethodEvent composing(QStringLiteral("한"), {{QInputMethodEvent::Cursor, 1, 1}});
        send_input_method(composing);
        QCOMPARE(editor_->preeditText(), QStringLiteral("한"));
        // The unfinished syllable is dropped, not committed: the text stays "abc", and the cursor
        // goes to the place clicked.
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, at_position(1));
        QCOMPARE(editor_->preeditText(), QString());
        QCOMPARE(marked(*editor_), QStringLiteral("a|bc"));
    }

    // Qt's platform plugin commits the composition itself when the focus moves and the input
    // method then sends the same text again to the new focus: that copy is dropped, once.
    void input_method_copy_after_a_focus_change() {
        // Owned by the window's content item, so cleanup() frees it. It lies below the first
        // editor and takes part only by getting the focus.
        auto* other = new KeywordEditor(window_->contentItem());
        other->setPosition(QPointF(10, 140));
        other->setSize(QSizeF(200, 60));
        other->setText(QStringLiteral("other"));
        set("ab|");
        QInputMethodEvent composing(QStringLiteral("한"), {});
        send_input_method(composing);
        // The commit equals the text being composed, ends the composition, and the focus moves
        // before the event loop runs again. Those are the marks by which a following copy can be
        // told from new input.
        QInputMethodEvent plugin_commit;
        plugin_commit.setCommitString(QStringLiteral("한"));
        send_input_method(plugin_commit);
        other->forceActiveFocus(Qt::MouseFocusReason);
        // Goes through the window like the others and so arrives at the second editor, which has
        // the focus now.
        QInputMethodEvent echo;
        echo.setCommitString(QStringLiteral("한"));
        send_input_method(echo);
        QCOMPARE(editor_->text(), QStringLiteral("ab한"));
        QCOMPARE(other->text(), QStringLiteral("other"));
        // Typed again, the syllable enters.
        QInputMethodEvent typed;
        // The same text as the dropped copy. It enters, which shows that one copy is dropped and
        // not each equal commit that follows.
        typed.setCommitString(QStringLiteral("한"));
        send_input_method(typed);
        QCOMPARE(other->text(), QStringLiteral("한other"));
        // A commit made while typing (the next syllable starts) is no cause to wait for a copy.
        editor_->forceActiveFocus(Qt::MouseFocusReason);
        set("|");
        QInputMethodEvent syllable(QStringLiteral("가"), {});
        send_input_method(syllable);
        // One event with both parts: it commits the finished syllable and starts composing the
        // next letter, as happens in steady typing.
        QInputMethodEvent next(QStringLiteral("ㄴ"), {});
        next.setCommitString(QStringLiteral("가"));
        send_input_method(next);
        QInputMethodEvent done;
        done.setCommitString(QStringLiteral("ㄴ"));
        send_input_method(done);
        // This turn of the event loop is what differs from the first half of the test: the last
        // commit is over and done with when the focus moves, so it isn't taken as caused by the
        // move.
        QCoreApplication::sendPostedEvents();  // the event loop runs before the user clicks
        other->forceActiveFocus(Qt::MouseFocusReason);
        QInputMethodEvent more;
        // Has the same text as the last commit in the first editor and still has to enter, right
        // after the syllable typed here before.
        more.setCommitString(QStringLiteral("ㄴ"));
        send_input_method(more);
        QCOMPARE(editor_->text(), QStringLiteral("가ㄴ"));
        QCOMPARE(other->text(), QStringLiteral("한ㄴother"));
    }

    // Offsets from outside never split a surrogate pair.
    void offsets_keep_pairs_whole() {
        set(QString::fromUtf8("a😀b|"));
        // The pair takes offsets 1 and 2, so 2 is its middle and the cursor goes back to 1. A
        // caret set through the accessible interface goes forward instead: see
        // accessible_caret_inside_a_character().
        editor_->setCursorPosition(2);
        QCOMPARE(editor_->cursorPosition(), 1);
        // The start moves back from 2 to 1, so the whole emoji is selected along with the "b".
        editor_->select(2, 4);
        QCOMPARE(editor_->selectedText(), QString::fromUtf8("😀b"));
        QCOMPARE(editor_->positionAt(editor_->positionToRectangle(1).x() + 2, 10), 1);
        // The pair's right half: the nearest boundary is after the pair; the character is the pair.
        const qreal right_half = editor_->positionToRectangle(3).x() - 2;
        // Two questions with two answers for one point: positionAt() gives the nearest place for a
        // cursor, 3, and characterAt() the start of the character lying there, 1.
        QCOMPARE(editor_->positionAt(right_half, 10), 3);
        QCOMPARE(editor_->characterAt(right_half, 10), 1);
    }

    // Click, shift+click, double and triple click, and a drag past the bottom edge that scrolls.
    void mouse_selects() {
        QStringList lines;
        // In the first line "word0" has the offsets 0 to 4, the space 5, "other" 6 to 10 and the
        // break 11; the second line begins at 12. The offsets below refer to this.
        for (int i = 0; i < 40; ++i) lines << QStringLiteral("word%1 other").arg(i);
        editor_->setText(lines.join(u'\n'));
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, at_position(2));
        QCOMPARE(editor_->cursorPosition(), 2);
        // Extends from the anchor the click before it left at 2. Offset 14 is two letters into the
        // second line.
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::ShiftModifier, at_position(14));
        QCOMPARE(editor_->selectionStart(), 2);
        QCOMPARE(editor_->selectionEnd(), 14);
        QTest::mouseDClick(window_.get(), Qt::LeftButton, {}, at_position(9, 2));
        QCOMPARE(editor_->selectedText(), QStringLiteral("other"));
        // Comes right after the double click and at the same point, so it counts as the third
        // press and takes the whole line with its break.
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, at_position(9, 2));
        QCOMPARE(editor_->selectedText(), lines[0] + u'\n');
        // A real wait: the next press must begin a new series and not count on from the triple
        // click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        // On a word's last letter, right half: that word, without the space after it.
        QTest::mouseDClick(window_.get(), Qt::LeftButton, {}, at_position(5, -2));
        QCOMPARE(editor_->selectedText(), QStringLiteral("word0"));
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        // A drag after a double click takes whole words either way.
        for (const auto& [from, to, selected] : {std::tuple{1, 8, "word0 other"}, std::tuple{8, 3, "word0 other"}}) {
            QTest::mouseClick(window_.get(), Qt::LeftButton, {}, at_position(from, 2));
            // QtTest moves its clock on after a click to keep separate clicks apart; taking that
            // back makes the next press the second of a double click. mouseDClick() would not do,
            // since it lets the button go and the drag needs it held.
            QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;  // the next press doubles it
            QTest::mousePress(window_.get(), Qt::LeftButton, {}, at_position(from, 2));
            QTest::mouseMove(window_.get(), at_position(to, 2));
            QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, at_position(to, 2));
            QCOMPARE(editor_->selectedText(), QString::fromLatin1(selected));
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        }
        // Shift+click after a double click extends by words, after a triple click by lines.
        QTest::mouseDClick(window_.get(), Qt::LeftButton, {}, at_position(1, 2));
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::ShiftModifier, at_position(8, 2));
        QCOMPARE(editor_->selectedText(), QStringLiteral("word0 other"));
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QTest::mouseDClick(window_.get(), Qt::LeftButton, {}, at_position(1, 2));
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, at_position(1, 2));
        // Three letters into the second line. Extending by lines takes that line whole, with its
        // break.
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::ShiftModifier, at_position(int(lines[0].size()) + 3, 2));
        QCOMPARE(editor_->selectedText(), lines[0] + u'\n' + lines[1] + u'\n');
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);

        QTest::mousePress(window_.get(), Qt::LeftButton, {}, at_position(0));
        // The pointer stops 30 pixels below the editor and no further move is sent, so the
        // scrolling waited for next has to go on by itself while the button is held.
        QTest::mouseMove(window_.get(), editor_->mapToScene(QPointF(40, editor_->height() + 30)).toPoint());
        QTRY_VERIFY(editor_->contentY() > editor_->lineHeight() * 3);
        QTest::mouseRelease(window_.get(), Qt::LeftButton, {},
                            editor_->mapToScene(QPointF(40, editor_->height() + 30)).toPoint());
        QCOMPARE(editor_->selectionStart(), 0);
        // Offset 33 lies in the third line, far below where the drag would have ended without
        // scrolling, so the selection has to follow the view.
        QVERIFY(editor_->selectionEnd() > lines[0].size() * 3);
    }

    // The cursor stays in view after moves and edits; the wheel scrolls.
    void cursor_kept_in_view() {
        QStringList lines;
        for (int i = 0; i < 1000; ++i) lines << QStringLiteral("line %1").arg(i);
        // One wide line in the middle of the text, far from what is visible at first.
        lines[500] = QString(200, u'w');
        editor_->setText(lines.join(u'\n'));
        QCOMPARE(editor_->lineCount(), 1000);
        const qreal content_height = editor_->contentHeight();
        // Exact: top padding, a thousand lines of equal height, bottom padding, with nothing in
        // between.
        QCOMPARE(content_height, 6 + 1000 * editor_->lineHeight() + 6);
        // A low estimate of five pixels for each of the 200 letters. The line isn't in view yet,
        // so the width can't come from drawn lines alone.
        QVERIFY(editor_->contentWidth() > 200 * 5);  // the widest line, measured on load
        press("C+End");
        const auto in_view = [this] {
            const QRectF r = editor_->cursorRectangle();
            return r.top() >= 0 && r.bottom() <= editor_->height() && r.left() >= 0 && r.right() <= editor_->width();
        };
        QVERIFY(in_view());
        // The view goes all the way down, so that the bottom padding shows too and not just the
        // last line.
        QCOMPARE(editor_->contentY(), content_height - editor_->height());
        press("Return x");
        QVERIFY(in_view());
        QCOMPARE(editor_->contentHeight(), content_height + editor_->lineHeight());
        editor_->setCursorPosition(int(editor_->text().indexOf(QString(200, u'w'))));
        press("End");
        QVERIFY(in_view());
        QVERIFY(editor_->contentX() > 0);
        press("Home");
        // Exactly 0 and not merely in view: at a line's start the left padding comes back as well.
        QCOMPARE(editor_->contentX(), 0.0);
        const qreal y = editor_->contentY();
        // Minus 120 is one notch of an ordinary wheel, turned down.
        QWheelEvent wheel(editor_->mapToScene(QPointF(50, 50)), editor_->mapToScene(QPointF(50, 50)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window_.get(), &wheel);
        QVERIFY(editor_->contentY() > y);
    }

    // After the wheel took the view away from the caret, every caret key brings the caret back
    // into view, also when the caret is already where the key would put it.
    void caret_keys_scroll_back_to_the_caret_data() {
        QTest::addColumn<QString>("keys");  // the first puts the caret, the last is the key tried
        QTest::newRow("Ctrl+Home at the start") << "C+Home C+Home";
        QTest::newRow("Home at a line start") << "C+Home Home";
        QTest::newRow("Up on the first line") << "C+Home Up";
        QTest::newRow("Ctrl+End at the end") << "C+End C+End";
        QTest::newRow("End at a line end") << "C+End End";
        QTest::newRow("Down on the last line") << "C+End Down";
        QTest::newRow("Left at the start") << "C+Home Left";
        QTest::newRow("Right at the end") << "C+End Right";
    }
    void caret_keys_scroll_back_to_the_caret() {
        QFETCH(QString, keys);
        QStringList lines;
        for (int i = 0; i < 400; ++i) lines << QStringLiteral("line %1").arg(i);
        editor_->setText(lines.join(u'\n'));
        const QStringList pressed = keys.split(u' ');
        press(pressed.first());
        // Looks at the height alone, since these lines are short and there is nothing to scroll
        // sideways.
        const auto in_view = [this] {
            const QRectF r = editor_->cursorRectangle();
            return r.top() >= 0 && r.bottom() <= editor_->height();
        };
        QVERIFY(in_view());
        const int caret = editor_->cursorPosition();
        // The wheel takes the view half the text away, towards the middle.
        const int notches = editor_->contentY() > 0 ? 60 : -60;
        QWheelEvent wheel(editor_->mapToScene(QPointF(50, 50)), editor_->mapToScene(QPointF(50, 50)), QPoint(),
                          QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window_.get(), &wheel);
        // Without this a wheel that did nothing would let the rest of the test pass for the wrong
        // reason.
        QVERIFY(!in_view());
        press(pressed.last());
        // The key leaves the cursor where it was, so scrolling back can't depend on the cursor's
        // position having changed.
        QCOMPARE(editor_->cursorPosition(), caret);
        QVERIFY2(in_view(), qPrintable(QStringLiteral("contentY %1").arg(editor_->contentY())));
    }

    // For review by eye: the editor beside the Qt text area it stands in for, same font, paddings,
    // colours, selection and caret.
    void beside_a_text_area_for_review() {
        // Runs only when the variable names a directory to save into. The pictures are compared
        // with nothing, so this test fails only when the component can't be made or a file can't
        // be saved.
        const QString dir = qEnvironmentVariable("TVL_REVIEW_DIR");
        if (dir.isEmpty()) QSKIP("TVL_REVIEW_DIR not set");
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // Moc reads this file too, so the component is written as plain string pieces.
        component.setData(
            "import QtQuick\n"
            "import QtQuick.Controls.Basic\n"
            "TextArea {\n"
            "    x: 220; y: 10; width: 200; height: 120\n"
            "    wrapMode: TextEdit.NoWrap; textFormat: TextEdit.PlainText\n"
            "    font.pixelSize: 14; color: 'black'; selectedTextColor: 'black'\n"
            "    selectionColor: '#4d0078d7'; background: null\n"
            "    leftPadding: 8; rightPadding: 8; topPadding: 6; bottomPadding: 6\n"
            "}\n",
            QUrl());
        // Owned by this pointer, as setParentItem() takes no ownership. It is declared after the
        // engine and so destroyed before it.
        std::unique_ptr<QQuickItem> area(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(area, qPrintable(component.errorString()));
        window_->resize(440, 140);
        area->setParentItem(window_->contentItem());
        // In the program's own font when it is at hand.
        if (const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/tavolin/fonts/Pretendard-Regular.otf"));
            id >= 0) {
            QFont font = editor_->font();
            font.setFamily(QFontDatabase::applicationFontFamilies(id).value(0));
            editor_->setFont(font);
            area->setProperty("font", font);
        }
        editor_->setColor(Qt::black);
        editor_->setSelectedTextColor(Qt::black);
        editor_->setSelectionColor(QColor::fromRgba(0x4d0078d7u));
        const QString sample =
            QString::fromUtf8("서울 강남 맛집\nplumber near me\n日本語のテキスト\n中文关键词 ok\nemoji 😀 g");
        area->setProperty("text", sample);
        editor_->setText(sample);
        editor_->select(3, 20);
        QMetaObject::invokeMethod(area.get(), "select", Q_ARG(int, 3), Q_ARG(int, 20));
        QTest::qWait(100);
        const QImage shot = window_->grabWindow();
        QVERIFY(shot.save(dir + QStringLiteral("/keyword_editor_beside_text_area.png")));
        QVERIFY(shot.scaled(shot.size() * 3).save(dir + QStringLiteral("/keyword_editor_beside_text_area_x3.png")));
    }

    // Right-to-left and mixed lines: the arrows step through the line in the order of the
    // letters on screen, as QTextLayout gives it, and Ctrl+arrows go by words the same way round.
    void arrows_follow_the_screen_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("one_direction");
        QTest::newRow("arabic") << QStringLiteral("مرحبا بالعالم") << true;
        // In a line running right to left the first offset is at the right edge, so moving left
        // goes forward through the text.
        QTest::newRow("hebrew") << QStringLiteral("שלום עולם") << true;
        QTest::newRow("mixed") << QStringLiteral("abc مرحبا xyz") << false;
        QTest::newRow("latin") << QStringLiteral("plumber near me") << true;
    }
    void arrows_follow_the_screen() {
        QFETCH(QString, line);
        QFETCH(bool, one_direction);
        editor_->setText(line);
        // Laid out with the editor's font, so that the expected order of stops comes from Qt and
        // is not written down by hand.
        QTextLayout reference(line, editor_->font());
        reference.beginLayout();
        reference.createLine();
        reference.endLayout();
        QTextLine tl = reference.lineAt(0);
        // The direction of the line as a whole. The mixed line begins with Latin letters and so
        // counts as left to right, though its middle runs the other way.
        const bool rtl = line.isRightToLeft();
        const int leftmost = rtl ? int(line.size()) : 0, rightmost = rtl ? 0 : int(line.size());
        // First collects the offsets the reference layout steps through until it stays in place,
        // then presses the key in the editor until the cursor stays, and compares the two lists.
        // Both begin with the starting offset, so last() always has something to give.
        const auto walk = [&](int from, Qt::Key key) {
            QList<int> expected{from}, got{from};
            for (int p = from;;) {
                const int next =
                    key == Qt::Key_Right ? reference.rightCursorPosition(p) : reference.leftCursorPosition(p);
                if (next == p) break;
                expected << (p = next);
            }
            editor_->setCursorPosition(from);
            // An upper bound, so that a cursor going back and forth ends the loop and shows up as
            // a difference in the lists.
            for (int i = 0; i < 2 * line.size(); ++i) {
                const qreal x = editor_->cursorRectangle().x();
                QTest::keyClick(window_.get(), key);
                if (editor_->cursorPosition() == got.last()) break;
                // In one direction the caret moves the arrow's way every step.
                if (one_direction)
                    QVERIFY(key == Qt::Key_Right ? editor_->cursorRectangle().x() > x
                                                 : editor_->cursorRectangle().x() < x);
                got << editor_->cursorPosition();
            }
            QCOMPARE(got, expected);
        };
        walk(leftmost, Qt::Key_Right);
        walk(rightmost, Qt::Key_Left);
        // Checks the test's own idea of which end is left before the word moves build on it.
        QCOMPARE(tl.cursorToX(leftmost) < tl.cursorToX(rightmost), true);
        // By words: the first word on the arrow's side of the caret.
        editor_->setCursorPosition(rightmost);
        const qreal x0 = editor_->cursorRectangle().x();
        QTest::keyClick(window_.get(), Qt::Key_Left, Qt::ControlModifier);
        QVERIFY(editor_->cursorRectangle().x() < x0);
        const int word = int(line.indexOf(u' ')) + 1;
        // For "plumber near me" Ctrl+Left goes from 15 to 13, the start of "me". In a
        // right-to-left line the caret starts at offset 0 at the right edge, and the first word
        // boundary to its left is the start of the second word in the text.
        QCOMPARE(editor_->cursorPosition(), rtl ? word : int(line.lastIndexOf(u' ')) + 1);
        editor_->setCursorPosition(leftmost);
        QTest::keyClick(window_.get(), Qt::Key_Right, Qt::ControlModifier);
        QVERIFY(editor_->cursorRectangle().x() > editor_->positionToRectangle(leftmost).x());
    }

    // In a mixed line a selection paints exactly the letters it holds, wherever they stand.
    void selection_paints_the_selected_letters() {
        const QString line = QStringLiteral("abc مرحبا xyz");
        editor_->setText(line);
        editor_->setSelectionColor(QColor(255, 0, 0));
        editor_->setColor(Qt::black);
        editor_->setSelectedTextColor(Qt::black);
        QTextLayout reference(line, editor_->font());
        reference.beginLayout();
        reference.createLine();
        reference.endLayout();
        // The line has 13 characters, with the Arabic letters at 4 to 8. The range 2 to 6 holds
        // the "c", the space and the first two Arabic letters. Those two stand at the right end of
        // their word, so the selection is in two separate pieces on screen.
        for (const auto& [from, to] : {std::pair{2, 6}, std::pair{5, 11}, std::pair{0, 13}}) {
            editor_->select(from, to);
            const QImage shot = window_->grabWindow();
            const QRectF band = editor_->positionToRectangle(0);
            for (int i = 0; i < line.size(); ++i) {
                // Asks the reference layout for the drawn shape of one character, which gives its
                // place on screen whatever its offset.
                const QList<QGlyphRun> runs = reference.lineAt(0).glyphRuns(i, 1);
                QCOMPARE(runs.size(), 1);
                const QRectF box = runs.first().boundingRect();
                // Characters drawn very narrow or not at all, such as the spaces, leave no room to
                // aim at.
                if (box.width() < 3) continue;
                // In the middle of the letter across, but one pixel below the line's top, where
                // the background shows and not the letter's own ink.
                const QPointF probe =
                    editor_->mapToScene(QPointF(editor_->leftPadding() + box.center().x(), band.top() + 1));
                const bool red = shot.pixelColor(probe.toPoint()) == QColor(255, 0, 0);
                // Works both ways: a selected letter has to be red and one outside the range must
                // not be, so one wide band over the whole line would fail.
                QVERIFY2(red == (i >= from && i < to),
                         qPrintable(QStringLiteral("letter %1 of [%2, %3)").arg(i).arg(from).arg(to)));
            }
        }
    }

    // The scrollable width follows the widest line and shrinks with it, however it shrinks; the
    // view never stays scrolled past the text.
    void width_follows_the_widest_line_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");
        // Shift+Home selects the wide line, the first Backspace deletes it and the second removes
        // the break before it. In the row "cut" the wide line goes by Ctrl+X instead.
        QTest::newRow("backspace") << "S+Home Backspace Backspace"
                                   << "apple\nbanana";
        QTest::newRow("cut") << "S+Home C+X Backspace"
                             << "apple\nbanana";
        // Undoes the typing of the wide line, which the test has to do with real keys for this
        // row.
        QTest::newRow("undo") << "C+Z"
                              << "apple\nbanana\n";
    }
    void width_follows_the_widest_line() {
        QFETCH(QString, keys);
        QFETCH(QString, after);
        const QString wide(120, u'w');
        if (keys == QLatin1String("C+Z")) {
            editor_->setText(QStringLiteral("apple\nbanana\n"));
            // The end of the text: six characters for the first line with its break and seven for
            // the second. The 120 keys that follow are one run, so a single Ctrl+Z removes them
            // all; after set() there would be nothing to undo.
            editor_->setCursorPosition(13);
            for (const QChar c : wide) QTest::keyClick(window_.get(), c.toLatin1());
        } else {
            set(QStringLiteral("apple\nbanana\n") + wide + u'|');
        }
        // The line has to be too wide and the view scrolled sideways, or the checks after the keys
        // would prove nothing.
        QVERIFY(editor_->contentWidth() > editor_->width());
        QVERIFY(editor_->contentX() > 0);
        press(keys);
        QCOMPARE(editor_->text(), after);
        // The content is never narrower than the editor: once the lines left are short, the two
        // widths are the same and the sideways scroll goes back to 0.
        QCOMPARE(editor_->contentWidth(), editor_->width());
        QCOMPARE(editor_->contentX(), 0.0);
        // Nothing to scroll to sideways.
        QWheelEvent wheel(editor_->mapToScene(QPointF(50, 20)), editor_->mapToScene(QPointF(50, 20)), QPoint(),
                          QPoint(0, -360), Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
        // With Shift the wheel scrolls sideways, which must not move a text that fits.
        QGuiApplication::sendEvent(window_.get(), &wheel);
        QCOMPARE(editor_->contentX(), 0.0);
    }

    // A line of wide letters is the widest even when many lines hold more characters.
    void width_counts_wide_letters() {
        QStringList lines(100, QString(60, u'i'));
        // Fifty letters against sixty in each of the other lines: choosing the widest line by its
        // character count would miss this one.
        const QString wide(50, u'W');
        lines.insert(70, wide);
        editor_->setText(lines.join(u'\n'));
        const qreal drawn = QFontMetricsF(editor_->font()).horizontalAdvance(wide);
        // Makes sure that the font in use really draws fewer "W" wider than more "i", which the
        // test takes for granted.
        QVERIFY(drawn > QFontMetricsF(editor_->font()).horizontalAdvance(lines.first()));
        QVERIFY(editor_->contentWidth() >= drawn + editor_->leftPadding() + editor_->rightPadding());
        // Scrolled to the far right, the wide line's end shows.
        editor_->setContentX(1e6);
        // Seventy lines of sixty letters and a break come first, so the wide line begins at 4270
        // and ends at 4320.
        QVERIFY(editor_->positionToRectangle(int(70 * 61 + wide.size())).x() <= editor_->width());
    }

    // The caret blinks only while the editor has the focus; unfocused, the selection goes.
    // What an assistive tool reads through the editor's own interface, with the program's general
    // overrides installed beside it, on a text of many lines.
    void accessible_text_on_a_large_text() {
        tvl::install_access_overrides();
        use_editor_from_qml();
        // A failed check inside the helper returned from the helper alone, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed()) return;
        const int line_count = 200000;
        QStringList lines;
        lines.reserve(line_count);
        for (int i = 0; i < line_count; ++i) lines << QStringLiteral("line %1 alpha beta").arg(i);
        const QString all = lines.join(u'\n');
        editor_->setText(all);

        // Qt keeps this interface and frees it along with the object, so the test must not delete
        // it.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(editor_);
        QVERIFY(a);
        QCOMPARE(a->object(), editor_);
        QCOMPARE(a->role(), QAccessible::EditableText);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Keywords"));
        QVERIFY(tvl::has_own_accessible(editor_));
        QAccessibleTextInterface* t = a->textInterface();
        QVERIFY(t);
        QCOMPARE(t->characterCount(), int(all.size()));
        QCOMPARE(a->text(QAccessible::Value), all);
        const QAccessible::State state = a->state();
        QVERIFY(state.editable && state.multiLine && state.selectableText && state.focusable);
        QVERIFY(!state.readOnly);

        // A range across two lines deep in the text, and one running past the end.
        const int deep = int(all.indexOf(QStringLiteral("line 150000 ")));
        // Seventeen characters to the end of the line, its break, and seven characters of the next
        // line.
        QCOMPARE(t->text(deep + 5, deep + 30), all.mid(deep + 5, 25));
        // A range past the text's end is cut to the text, and a negative start counts as 0.
        QCOMPARE(t->text(int(all.size()) - 4, int(all.size()) + 100), all.right(4));
        QCOMPARE(t->text(-5, 3), all.left(3));

        struct Case {
            const char* name;
            int offset;
            QAccessible::TextBoundaryType type;
            QString at, before, after;
        };
        // A line includes its break, and the space between two words is a unit of its own, so
        // before and after "alpha" comes a space and not the neighbouring word. In the last case
        // the offset is the very end of the text, which still belongs to the last line.
        const Case cases[] = {
            {"line", deep + 3, QAccessible::LineBoundary, lines[150000] + u'\n', lines[149999] + u'\n',
             lines[150001] + u'\n'},
            {"word", deep + 14, QAccessible::WordBoundary, QStringLiteral("alpha"), QStringLiteral(" "),
             QStringLiteral(" ")},
            {"character", deep + 1, QAccessible::CharBoundary, QStringLiteral("i"), QStringLiteral("l"),
             QStringLiteral("n")},
            {"last line", int(all.size()), QAccessible::LineBoundary, lines.last(), lines[line_count - 2] + u'\n',
             QString()},
        };
        for (const Case& c : cases) {
            // Minus 2 is neither an offset nor the -1 used for "nothing there", so a call that
            // leaves them unset can be told apart.
            int start = -2, end = -2;
            QCOMPARE(t->textAtOffset(c.offset, c.type, &start, &end), c.at);
            // The offsets have to agree with the text returned: the same range cut from the full
            // text must give the same string.
            QCOMPARE(all.mid(start, end - start), c.at);
            QCOMPARE(t->textBeforeOffset(c.offset, c.type, &start, &end), c.before);
            if (!c.before.isEmpty()) QCOMPARE(all.mid(start, end - start), c.before);
            QCOMPARE(t->textAfterOffset(c.offset, c.type, &start, &end), c.after);
            if (c.after.isEmpty()) QCOMPARE(start, -1);
            else QCOMPARE(all.mid(start, end - start), c.after);
        }

        t->setSelection(0, deep, deep + 4);
        QCOMPARE(editor_->selectedText(), QStringLiteral("line"));
        int start = 0, end = 0;
        t->selection(0, &start, &end);
        QCOMPARE(start, deep);
        QCOMPARE(end, deep + 4);
        // The selection's end is where the cursor goes, as when selecting forward with the
        // keyboard.
        QCOMPARE(t->cursorPosition(), deep + 4);
    }

    // Each edit through the editable interface is one edit of the editor's own, reported once and
    // undone as one step; a read-only editor offers no editing.
    void accessible_edits_on_a_large_text() {
        use_editor_from_qml();
        if (QTest::currentTestFailed()) return;
        const int line_count = 200000;
        QString all;
        for (int i = 0; i < line_count; ++i) all += QStringLiteral("kw%1\n").arg(i);
        editor_->setText(all);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(editor_);
        QVERIFY(a && a->editableTextInterface());
        QAccessibleEditableTextInterface* e = a->editableTextInterface();
        QSignalSpy edits(editor_, &KeywordEditor::textEdited);

        // The break in the search string makes sure that the whole number matches. The test makes
        // each change in its own copy as well, to compare with the editor at the end.
        const int at = int(all.indexOf(QStringLiteral("kw123456\n")));
        e->insertText(at, QStringLiteral("new "));
        all.insert(at, QStringLiteral("new "));
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits.at(0).at(0).toInt(), at);
        QCOMPARE(edits.at(0).at(1).toInt(), 0);
        QCOMPARE(edits.at(0).at(2).toString(), QStringLiteral("new "));
        int start = 0, end = 0;
        QCOMPARE(a->textInterface()->textAtOffset(at, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("new kw123456\n"));

        // The second number is an end offset and not a length: "new" becomes "old", then the one
        // space after it goes, leaving "oldkw123456".
        e->replaceText(at, at + 3, QStringLiteral("old"));
        all.replace(at, 3, QStringLiteral("old"));
        e->deleteText(at + 3, at + 4);
        all.remove(at + 3, 1);
        QCOMPARE(edits.size(), 3);
        QCOMPARE(a->textInterface()->text(at - 2, at + 12), all.mid(at - 2, 14));
        QCOMPARE(editor_->text(), all);

        editor_->undo();
        // Undo brings back just the space deleted last; the replacement before it stays.
        QCOMPARE(a->textInterface()->text(at, at + 6), QStringLiteral("old kw"));

        a->setText(QAccessible::Value, QStringLiteral("short"));
        QCOMPARE(editor_->text(), QStringLiteral("short"));
        QCOMPARE(edits.size(), 5);  // the undo and the whole-text set each once

        editor_->setReadOnly(true);
        // Asked for anew, since whether editing is offered depends on the editor's state at the
        // time. The pointer taken above doesn't show the change.
        QVERIFY(!a->editableTextInterface());
        QVERIFY(a->state().readOnly);
        QVERIFY(!a->state().editable);
    }

    // A caret an assistive tool sets inside a character the user sees as one (a surrogate pair,
    // an emoji with its modifier, a letter with its accent) goes on to that character's end, as
    // the arrow keys would leave it; its selections do the same at both ends.
    void accessible_caret_inside_a_character_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("caret");
        // Goes on to 3, while setCursorPosition() on the editor itself turns the same offset back
        // to 1, as offsets_keep_pairs_whole() checks.
        QTest::newRow("inside a pair") << QString::fromUtf8("a😀b") << 2 << 3;
        QTest::newRow("before a pair") << QString::fromUtf8("a😀b") << 1 << 1;
        QTest::newRow("after a pair") << QString::fromUtf8("a😀b") << 3 << 3;
        // The emoji takes 1 and 2 and its modifier 3 and 4. Offset 3 parts no surrogate pair, yet
        // it lies inside what the user sees as one character, so keeping pairs whole is not
        // enough.
        QTest::newRow("between an emoji and its modifier") << QString::fromUtf8("x👍🏽y") << 3 << 5;
        QTest::newRow("inside the modifier") << QString::fromUtf8("x👍🏽y") << 4 << 5;
        QTest::newRow("inside the emoji") << QString::fromUtf8("x👍🏽y") << 2 << 5;
        // The accent is a character of its own at offset 2, drawn on the "e" before it.
        QTest::newRow("between a letter and its accent") << QString::fromUtf8("ne\u0301z") << 2 << 3;
        QTest::newRow("on a second line") << QString::fromUtf8("ab\nc😀d") << 5 << 6;
        // Offsets beyond the text come back to its end, 3 for a letter and a pair.
        QTest::newRow("past the end") << QString::fromUtf8("a😀") << 9 << 3;
    }
    void accessible_caret_inside_a_character() {
        QFETCH(QString, text);
        QFETCH(int, asked);
        QFETCH(int, caret);
        use_editor_from_qml();
        if (QTest::currentTestFailed()) return;
        editor_->setText(text);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(editor_);
        QVERIFY(a && a->textInterface());
        a->textInterface()->setCursorPosition(asked);
        QCOMPARE(editor_->cursorPosition(), caret);
        QCOMPARE(a->textInterface()->cursorPosition(), caret);
        // The first 0 is the number of the selection and the second its start, so it is the end
        // that has to move on to the character's end.
        a->textInterface()->setSelection(0, 0, asked);
        QCOMPARE(editor_->selectionEnd(), caret);
    }

    // A change of a whole big list reaches assistive tools as its first whole lines, never
    // megabytes; a change up to the limit is told whole.
    void assistive_tools_hear_a_big_change_by_its_start() {
        QString list;
        for (int i = 0; i < 100'000; ++i) list += QStringLiteral("keyword %1\n").arg(i);
        const QString one_line = QString(200'000, u'w');
        struct Case {
            QString text;
            // The size of the whole change, which can differ from the size of the text at hand: in
            // a replacement there is also what was removed.
            qsizetype change;
            QString told;
        };
        // Just after the last line break within half the limit, so the text told ends with a whole
        // line and is at most half the limit long.
        const qsizetype cut = list.lastIndexOf(u'\n', tvl::told_text_limit / 2 - 1) + 1;
        const QString pair = QString::fromUtf8("😀");
        // One letter less than half the limit, then two pairs: a cut at exactly half would go
        // through the first pair. The expected text therefore ends one character earlier.
        const QString pairs = QString(tvl::told_text_limit / 2 - 1, u'a') + pair + pair;
        // In order: a long list cut at a line; a short text told whole even though the change is
        // big; a small change; one exactly at the limit, still whole; a single long line without a
        // break, cut at half the limit; and the pairs.
        for (const Case& c :
             {Case{list, list.size(), list.left(cut)}, Case{QStringLiteral("x"), list.size() + 1, QStringLiteral("x")},
              Case{list.left(1000), 1000, list.left(1000)},
              Case{list.left(tvl::told_text_limit), tvl::told_text_limit, list.left(tvl::told_text_limit)},
              Case{one_line, one_line.size(), one_line.left(tvl::told_text_limit / 2)},
              Case{pairs, list.size(), pairs.left(tvl::told_text_limit / 2 - 1)}}) {
            const QString told = tvl::told_to_assistants(c.text, c.change);
            // Comparing the sizes first lets a failure show two numbers before it comes to long
            // texts.
            QCOMPARE(told.size(), c.told.size());
            QCOMPARE(told, c.told);
            QVERIFY(told.size() <= tvl::told_text_limit);
        }
        QVERIFY(list.left(cut).endsWith(u'\n'));
    }

    // The primary selection is offered without its text: it is joined only when asked for, and
    // stays what was selected when the text changes after.
    void primary_selection_joined_on_request() {
        tvl::TextBlocks text;
        QString all;
        for (int i = 0; i < 5'000; ++i) all += QStringLiteral("line %1\n").arg(i);
        text.assign(all);
        // Begins after the first line and ends inside the last one, so both ends of the range have
        // to be cut right.
        const qsizetype start = 7, end = all.size() - 9;
        qsizetype skip = 0;
        // The pieces can begin before the range asked for; skip says how many characters of them
        // come ahead of its start. Together with the range's length that is enough to cut the
        // selection out later.
        std::vector<QString> pieces = text.pieces(start, end, &skip);
        tvl::SelectionOnRequest offered(std::move(pieces), skip, end - start);
        QVERIFY(offered.hasText());
        QVERIFY(offered.formats().contains(QStringLiteral("text/plain")));
        // Asking whether there is text, and in which formats, must not already join it.
        QVERIFY(!offered.joined());
        // Replaces the whole text before the selection is first read. The pieces taken above have
        // to keep the old content, or the selection offered would change with the editor.
        text.replace(0, all.size(), u"gone");
        QCOMPARE(offered.text(), all.mid(start, end - start));
        QVERIFY(offered.joined());
        // The type with the charset gives the same text encoded as UTF-8.
        QCOMPARE(QString::fromUtf8(offered.data(QStringLiteral("text/plain;charset=utf-8"))),
                 all.mid(start, end - start));
    }

    void caret_only_while_focused() {
        set("a[b|c");
        QVERIFY(editor_->cursorVisible());
        auto* other = new QQuickItem(window_->contentItem());
        // The focus leaves as by Tab; other reasons for losing it are not tried here. The new item
        // is no editor and only has to take the focus.
        other->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(!editor_->hasActiveFocus());
        QVERIFY(!editor_->cursorVisible());
        QCOMPARE(editor_->selectedText(), QString());
    }
};

// Makes the application, then runs the private slots as tests. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(KeywordEditorTest)
#include "keyword_editor_tests.moc"
