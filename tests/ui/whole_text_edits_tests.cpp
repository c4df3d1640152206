// Whole-text edits in a group's keywords editor on the real program, offscreen: select all and
// delete, its undo and redo, and pastes (with CR LF) over a selection and over everything. After
// each, the editor's text, the work's text of the group and the automatic save's copy of it are
// the text a plain string edited the same way holds. A big group, so that the edits move many
// blocks and the work's copies take the big insertions' way.
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>
#include <optional>

#include "app/application.h"
#include "app/controller.h"
#include "app/main_window.h"
#include "core/work_rules.h"
#include "files/work_json.h"
#include "tests/ui/ui_harness.h"

namespace {

// Lines of one to four UTF-8 bytes a letter, more than fits one of the editor's blocks many times
// over and more than the work converts at once.
QString big_list(int lines, const QString& stem) {
    QString text;
    for (int i = 0; i < lines; ++i) {
        if (i > 0) text += u'\n';
        text += stem +
                (i % 3 == 0   ? QStringLiteral(" 서울 ")
                 : i % 3 == 1 ? QStringLiteral(" é ")
                              : u" \U0001F600 "_qs) +
                QString::number(i);
    }
    return text;
}

}  // namespace

class WholeTextEditsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<tvl::testing::UiHarness> ui_;
    QQuickItem* area_ = nullptr;

    QQuickItem* keywords_area(int card) {
        QObject* repeater = ui_->window()->findChild<QObject*>(QStringLiteral("groupRepeater"));
        QQuickItem* item = nullptr;
        if (repeater) QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, card));
        return item ? item->findChild<QQuickItem*>(QStringLiteral("groupKeywordsArea")) : nullptr;
    }
    tvl::Controller& controller() { return ui_->application().controller(); }
    QString editor_text() const { return area_->property("text").toString(); }
    QString work_text() { return QString::fromStdString(controller().work().groups[1].text); }
    // The automatic save's copy of the group, written now and read back from the disk.
    std::optional<QString> saved_text() {
        controller().on_close_requested();
        const std::optional<tvl::Work> saved =
            tvl::read_work_json((ui_->settings_dir() + QStringLiteral("/autosave.json")).toStdString());
        if (!saved || saved->groups.size() < 2) return std::nullopt;
        return QString::fromStdString(saved->groups[1].text);
    }
    enum class Where { empty_editor, middle_of_line, selection, end };
    void keys(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(ui_->window(), key, mods);
        QCoreApplication::processEvents();
    }

private slots:
    void init() {
        ui_ = std::make_unique<tvl::testing::UiHarness>();
        QVERIFY(ui_->start());
        tvl::Work work = tvl::new_work();
        work.groups[0].text = "a\nb";
        work.groups[1].text = big_list(6'000, QStringLiteral("plumber")).toStdString();
        QVERIFY(controller().replace_work(work));
        QTRY_VERIFY((area_ = keywords_area(1)) != nullptr);
        QTRY_COMPARE(editor_text(), work_text());
        area_->forceActiveFocus(Qt::MouseFocusReason);
    }
    void cleanup() {
        QGuiApplication::clipboard()->clear();
        area_ = nullptr;
        ui_.reset();
    }

    // A big list pasted each way it comes (line feeds, CR LF, lone CR, with a final line break or
    // without) and wherever the caret is: the editor, the work and the automatic save hold what a
    // plain string does, the view widens for a long line far from the caret, and undo and redo
    // bring each text back.
    void pastes_agree_with_a_plain_string_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("where");
        const QString list = big_list(12'000, QStringLiteral("glazier"));
        const auto with_line_ends = [&](const QString& ends) { return QString(list).replace(u'\n', ends); };
        QString mixed = list;
        for (qsizetype i = 0, k = 0; (i = mixed.indexOf(u'\n', i)) >= 0; ++i, ++k)
            if (k % 2 == 0) mixed[i] = u'\r';
        QTest::newRow("LF into an empty editor, no final line break") << list << int(Where::empty_editor);
        QTest::newRow("LF into the middle of a line") << list << int(Where::middle_of_line);
        QTest::newRow("LF with a final line break at the end") << list + u'\n' << int(Where::end);
        QTest::newRow("CR LF into the middle of a line") << with_line_ends(u"\r\n"_qs) << int(Where::middle_of_line);
        QTest::newRow("lone CR over a selection") << with_line_ends(u"\r"_qs) << int(Where::selection);
        QTest::newRow("CR and LF mixed, CR LF at the end, into an empty editor")
            << mixed + u"\r\n"_qs << int(Where::empty_editor);
    }
    void pastes_agree_with_a_plain_string() {
        QFETCH(QString, pasted);
        QFETCH(int, where);
        // A long line well past what the view shows first.
        const qsizetype long_line_at = pasted.indexOf(u'\n', pasted.size() * 2 / 3) + 1;
        pasted.insert(long_line_at, QString(3'000, u'W') + u'\n');
        switch (Where(where)) {
            case Where::empty_editor:
                keys(Qt::Key_A, Qt::ControlModifier);
                keys(Qt::Key_Delete);
                break;
            case Where::middle_of_line:
                keys(Qt::Key_Home, Qt::ControlModifier);
                keys(Qt::Key_Down);
                for (int i = 0; i < 4; ++i) keys(Qt::Key_Right);
                break;
            case Where::selection:
                keys(Qt::Key_Home, Qt::ControlModifier);
                keys(Qt::Key_Down);
                for (int i = 0; i < 3; ++i) keys(Qt::Key_Down, Qt::ShiftModifier);
                break;
            case Where::end: keys(Qt::Key_End, Qt::ControlModifier); break;
        }
        QTRY_COMPARE(work_text(), editor_text());
        const QString before = editor_text();
        const qreal width_before = area_->property("contentWidth").toReal();
        const int start = area_->property("selectionStart").toInt();
        const int end = area_->property("selectionEnd").toInt();
        QCOMPARE(end > start, Where(where) == Where::selection);
        QGuiApplication::clipboard()->setText(pasted);
        keys(Qt::Key_V, Qt::ControlModifier);

        const QString inserted = QString(pasted).replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n');
        const QString expected = QString(before).replace(start, end - start, inserted);
        QVERIFY(editor_text() == expected);
        QCOMPARE(area_->property("lineCount").toInt(), expected.count(u'\n') + 1);
        QCOMPARE(area_->property("cursorPosition").toInt(), start + int(inserted.size()));
        QTRY_VERIFY(work_text() == expected);
        const std::optional<QString> saved = saved_text();
        QVERIFY(saved.has_value());
        QVERIFY(*saved == expected);
        const qreal long_line = QFontMetricsF(area_->property("font").value<QFont>()).horizontalAdvance(u'W') * 3'000;
        QVERIFY2(
            area_->property("contentWidth").toReal() > long_line * 0.9,
            qPrintable(
                QStringLiteral("%1 for a line of %2").arg(area_->property("contentWidth").toReal()).arg(long_line)));

        keys(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(editor_text() == before);
        QTRY_VERIFY(work_text() == before);
        QCOMPARE(area_->property("contentWidth").toReal(), width_before);
        keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(editor_text() == expected);
        QTRY_VERIFY(work_text() == expected);
    }

    // A big pasted list whose only TAB is on its last line is still a table: its columns go into
    // groups, as a small one's do.
    void a_big_paste_with_one_tab_at_its_end_is_split_into_groups() {
        const QString column = big_list(12'000, QStringLiteral("tiler"));
        // The second column fills the empty group after this one.
        QCOMPARE(controller().work().groups.size(), std::size_t{3});
        QVERIFY(controller().work().groups[2].text.empty());
        keys(Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(column + u"\nlast\tsecond column"_qs);
        keys(Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(QString::fromStdString(controller().work().groups[2].text), u"second column"_qs);
        QTRY_VERIFY(work_text() == column + u"\nlast"_qs);
        // The cards are made afresh for the new groups.
        QTRY_VERIFY(keywords_area(1) && keywords_area(1)->property("text").toString() == column + u"\nlast"_qs);
    }

    void editor_work_and_automatic_save_agree_with_a_plain_string() {
        QString expected = editor_text();
        const QString crlf_list = big_list(5'000, QStringLiteral("roofer")).replace(u'\n', QStringLiteral("\r\n"));
        enum class Act { select_all_delete, undo, redo, paste_over_lines, paste_over_all, key_at_start };
        struct Step {
            const char* name;
            Act act;
        };
        const Step steps[] = {
            {"select all, delete", Act::select_all_delete},
            {"undo the delete", Act::undo},
            {"redo the delete", Act::redo},
            {"undo it again", Act::undo},
            {"paste over three lines, CR LF", Act::paste_over_lines},
            {"undo the paste", Act::undo},
            {"redo the paste", Act::redo},
            {"key at the start", Act::key_at_start},
            {"select all, paste", Act::paste_over_all},
            {"undo the paste over all", Act::undo},
            {"undo the key", Act::undo},
        };
        std::vector<QString> undone;  // the texts redo brings back, newest last
        std::vector<QString> done;    // the texts before each edit still to undo, newest last
        for (const Step& step : steps) {
            switch (step.act) {
                case Act::select_all_delete:
                    keys(Qt::Key_A, Qt::ControlModifier);
                    keys(Qt::Key_Delete);
                    done.push_back(expected);
                    undone.clear();
                    expected.clear();
                    break;
                case Act::undo:
                    keys(Qt::Key_Z, Qt::ControlModifier);
                    undone.push_back(expected);
                    expected = done.back();
                    done.pop_back();
                    break;
                case Act::redo:
                    keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                    done.push_back(expected);
                    expected = undone.back();
                    undone.pop_back();
                    break;
                case Act::paste_over_lines:
                case Act::paste_over_all: {
                    QGuiApplication::clipboard()->setText(crlf_list);
                    if (step.act == Act::paste_over_all) {
                        keys(Qt::Key_A, Qt::ControlModifier);
                    } else {
                        keys(Qt::Key_Home, Qt::ControlModifier);
                        keys(Qt::Key_Down);
                        keys(Qt::Key_Down);
                        for (int i = 0; i < 3; ++i) keys(Qt::Key_Down, Qt::ShiftModifier);
                    }
                    const int start = area_->property("selectionStart").toInt();
                    const int end = area_->property("selectionEnd").toInt();
                    QVERIFY2(end > start, step.name);
                    keys(Qt::Key_V, Qt::ControlModifier);
                    done.push_back(expected);
                    undone.clear();
                    expected.replace(start, end - start, QString(crlf_list).replace(QStringLiteral("\r\n"), u"\n"_qs));
                    break;
                }
                case Act::key_at_start:
                    keys(Qt::Key_Home, Qt::ControlModifier);
                    keys(Qt::Key_X);
                    done.push_back(expected);
                    undone.clear();
                    expected.prepend(u'x');
                    break;
            }
            QVERIFY2(editor_text() == expected, step.name);
            QTRY_VERIFY2(work_text() == expected, step.name);
            const std::optional<QString> saved = saved_text();
            QVERIFY2(saved.has_value(), step.name);
            QVERIFY2(*saved == expected, step.name);
        }
    }
};

QTEST_MAIN(WholeTextEditsTest)
#include "whole_text_edits_tests.moc"
