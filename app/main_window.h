// The main window's public interface as one QObject, reached from QML as the singleton `App`
// (import Tavolin.Backend). It is a passive view model: the controller pushes every value the window
// shows into these properties, and the window reports every user action through one of the
// callbacks below, whose handlers the controller installs. Not to be confused with the QML root
// component MainWindow.qml, which binds to this object.
// Everything here is used on the UI thread only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "app/callback_slot.h"
#include "app/group_text_edit.h"
#include "app/list_models.h"
#include "app/results_model.h"

namespace tvl {

// One slot per callback of the window. Installing replaces the previous handler; invoking a slot
// without a handler does nothing.
struct MainWindowHandlers {
    CallbackSlot<int> open_example;
    CallbackSlot<> restore_excluded;
    CallbackSlot<int> copy_results;
    CallbackSlot<int> exclude_keyword;
    CallbackSlot<int> export_results_as;
    CallbackSlot<> append_group;
    CallbackSlot<int> clear_group;
    CallbackSlot<int> delete_group;
    CallbackSlot<int, QString> rename_group;
    CallbackSlot<int, GroupTextEdit> group_text_changed;
    CallbackSlot<int> undo_in_group;
    CallbackSlot<int> tidy_group;
    CallbackSlot<int> toggle_group_optional;
    CallbackSlot<> import_keyword_file;
    CallbackSlot<> start_new_work;
    CallbackSlot<QString> open_url;
    CallbackSlot<> open_work;
    CallbackSlot<> options_changed;
    CallbackSlot<> paste_as_new_group;
    CallbackSlot<> add_pattern;
    CallbackSlot<int, int> add_group_to_pattern;
    CallbackSlot<int, QString> add_text_to_pattern;
    CallbackSlot<> make_all_orders;
    CallbackSlot<int> delete_pattern;
    CallbackSlot<int, int, int> edit_pattern_token;
    CallbackSlot<> recompute;
    CallbackSlot<> save_results;
    CallbackSlot<> save_work;
    CallbackSlot<QString> search_changed;
    CallbackSlot<> settings_changed;
    CallbackSlot<> toast_action_clicked;
    CallbackSlot<QString> work_name_edited;
    CallbackSlot<int, QString> copy_keyword_checked;
    CallbackSlot<int, QString> exclude_keyword_checked;
    CallbackSlot<> close_requested;
};

class MainWindow : public QObject {
    Q_OBJECT
    // Declared for the QML tools (app/CMakeLists.txt); the program registers the running instance
    // itself (application.cpp).
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON

    Q_PROPERTY(QString work_name READ work_name WRITE set_work_name NOTIFY work_name_changed)
    Q_PROPERTY(bool modified READ modified WRITE set_modified NOTIFY modified_changed)
    Q_PROPERTY(int separator READ separator WRITE set_separator NOTIFY separator_changed)
    Q_PROPERTY(
        QString custom_separator READ custom_separator WRITE set_custom_separator NOTIFY custom_separator_changed)
    Q_PROPERTY(QString prefix READ prefix WRITE set_prefix NOTIFY prefix_changed)
    Q_PROPERTY(QString suffix READ suffix WRITE set_suffix NOTIFY suffix_changed)
    Q_PROPERTY(bool dedup READ dedup WRITE set_dedup NOTIFY dedup_changed)
    Q_PROPERTY(bool sort READ sort WRITE set_sort NOTIFY sort_changed)
    Q_PROPERTY(int min_len READ min_len WRITE set_min_len NOTIFY min_len_changed)
    Q_PROPERTY(int max_len READ max_len WRITE set_max_len NOTIFY max_len_changed)
    Q_PROPERTY(QString include_words READ include_words WRITE set_include_words NOTIFY include_words_changed)
    Q_PROPERTY(QString exclude_words READ exclude_words WRITE set_exclude_words NOTIFY exclude_words_changed)
    Q_PROPERTY(QString search_text READ search_text WRITE set_search_text NOTIFY search_text_changed)
    Q_PROPERTY(int theme READ theme WRITE set_theme NOTIFY theme_changed)
    Q_PROPERTY(int language_choice READ language_choice WRITE set_language_choice NOTIFY language_choice_changed)
    Q_PROPERTY(bool autosave READ autosave WRITE set_autosave NOTIFY autosave_changed)
    Q_PROPERTY(bool crlf READ crlf WRITE set_crlf NOTIFY crlf_changed)
    Q_PROPERTY(bool csv_bom READ csv_bom WRITE set_csv_bom NOTIFY csv_bom_changed)
    Q_PROPERTY(int accent READ accent WRITE set_accent NOTIFY accent_changed)
    Q_PROPERTY(int color_scheme READ color_scheme WRITE set_color_scheme NOTIFY color_scheme_changed)
    Q_PROPERTY(QString icon_font READ icon_font WRITE set_icon_font NOTIFY icon_font_changed)
    Q_PROPERTY(int language READ language WRITE set_language NOTIFY language_changed)
    Q_PROPERTY(QString ui_font READ ui_font WRITE set_ui_font NOTIFY ui_font_changed)
    Q_PROPERTY(QString version READ version WRITE set_version NOTIFY version_changed)
    Q_PROPERTY(bool busy READ busy WRITE set_busy NOTIFY busy_changed)
    Q_PROPERTY(
        QString result_count_text READ result_count_text WRITE set_result_count_text NOTIFY result_count_text_changed)
    Q_PROPERTY(QString summary_text READ summary_text WRITE set_summary_text NOTIFY summary_text_changed)
    Q_PROPERTY(QString stats_text READ stats_text WRITE set_stats_text NOTIFY stats_text_changed)
    Q_PROPERTY(QString error_text READ error_text WRITE set_error_text NOTIFY error_text_changed)
    Q_PROPERTY(bool no_keywords READ no_keywords WRITE set_no_keywords NOTIFY no_keywords_changed)
    Q_PROPERTY(int excluded_count READ excluded_count WRITE set_excluded_count NOTIFY excluded_count_changed)
    Q_PROPERTY(QString autosave_text READ autosave_text WRITE set_autosave_text NOTIFY autosave_text_changed)
    Q_PROPERTY(QString toast_text READ toast_text WRITE set_toast_text NOTIFY toast_text_changed)
    Q_PROPERTY(
        QString toast_action_text READ toast_action_text WRITE set_toast_action_text NOTIFY toast_action_text_changed)
    Q_PROPERTY(bool toast_visible READ toast_visible WRITE set_toast_visible NOTIFY toast_visible_changed)
    Q_PROPERTY(tvl::GroupListModel* groups READ groups_model CONSTANT)
    Q_PROPERTY(tvl::PatternListModel* patterns READ patterns_model CONSTANT)
    Q_PROPERTY(tvl::ResultsModel* results READ results_model CONSTANT)
    Q_PROPERTY(tvl::ExampleListModel* examples READ examples_model CONSTANT)

public:
    explicit MainWindow(QObject* parent = nullptr);
    ~MainWindow() override;

    MainWindowHandlers& handlers() { return handlers_; }

    GroupListModel& groups() { return groups_; }
    PatternListModel& patterns() { return patterns_; }
    ResultsModel& results() { return results_; }
    ExampleListModel& examples() { return examples_; }
    GroupListModel* groups_model() { return &groups_; }
    PatternListModel* patterns_model() { return &patterns_; }
    ResultsModel* results_model() { return &results_; }
    ExampleListModel* examples_model() { return &examples_; }

    // The translated default of `work_name` follows the language until the first write.
    void retranslate_defaults();

    // name of the current work; until the first write, the translated "새 작업"
    QString work_name() const;
    void set_work_name(const QString& value);
    // the work belongs to a file and was edited since it was opened or saved
    bool modified() const { return modified_; }
    void set_modified(bool value);
    // 0 space, 1 none, 2 comma, 3 hyphen, 4 underscore, 5 custom
    int separator() const { return separator_; }
    void set_separator(int value);
    QString custom_separator() const { return custom_separator_; }
    void set_custom_separator(const QString& value);
    QString prefix() const { return prefix_; }
    void set_prefix(const QString& value);
    QString suffix() const { return suffix_; }
    void set_suffix(const QString& value);
    bool dedup() const { return dedup_; }
    void set_dedup(bool value);
    bool sort() const { return sort_; }
    void set_sort(bool value);
    // characters; 0 = no minimum
    int min_len() const { return min_len_; }
    void set_min_len(int value);
    // characters; 0 = no maximum
    int max_len() const { return max_len_; }
    void set_max_len(int value);
    QString include_words() const { return include_words_; }
    void set_include_words(const QString& value);
    QString exclude_words() const { return exclude_words_; }
    void set_exclude_words(const QString& value);
    QString search_text() const { return search_text_; }
    void set_search_text(const QString& value);
    // 0 follow the system, 1 light, 2 dark
    int theme() const { return theme_; }
    void set_theme(int value);
    // 0 automatic, 1 Korean, 2 English, 3 Japanese, 4 Chinese
    int language_choice() const { return language_choice_; }
    void set_language_choice(int value);
    bool autosave() const { return autosave_; }
    void set_autosave(bool value);
    bool crlf() const { return crlf_; }
    void set_crlf(bool value);
    bool csv_bom() const { return csv_bom_; }
    void set_csv_bom(bool value);
    // accent colour 0..5; the settings dialog's swatches write it
    int accent() const { return accent_; }
    void set_accent(int value);
    // 1 dark, 2 light; 0 until the theme was first applied (draw light)
    int color_scheme() const { return color_scheme_; }
    void set_color_scheme(int value);
    // font family of the icon glyphs; empty: the UI's own icon set
    QString icon_font() const { return icon_font_; }
    void set_icon_font(const QString& value);
    // language of the translated texts: 0 Korean, 1 English, 2 Japanese, 3 Chinese
    int language() const { return language_; }
    void set_language(int value);
    // font family of every text that names no font of its own
    QString ui_font() const { return ui_font_; }
    void set_ui_font(const QString& value);
    // shown in the status line after "v"
    QString version() const { return version_; }
    void set_version(const QString& value);
    // a computation has been running for 150 ms or more
    bool busy() const { return busy_; }
    void set_busy(bool value);
    // number of kept results, with thousands separators
    QString result_count_text() const { return result_count_text_; }
    void set_result_count_text(const QString& value);
    QString summary_text() const { return summary_text_; }
    void set_summary_text(const QString& value);
    QString stats_text() const { return stats_text_; }
    void set_stats_text(const QString& value);
    // why the last computation gave no list, or empty
    QString error_text() const { return error_text_; }
    void set_error_text(const QString& value);
    // no group holds a keyword
    bool no_keywords() const { return no_keywords_; }
    void set_no_keywords(bool value);
    // number of keywords the work excludes
    int excluded_count() const { return excluded_count_; }
    void set_excluded_count(int value);
    // note of the last automatic save
    QString autosave_text() const { return autosave_text_; }
    void set_autosave_text(const QString& value);
    QString toast_text() const { return toast_text_; }
    void set_toast_text(const QString& value);
    // empty when the notice has no action
    QString toast_action_text() const { return toast_action_text_; }
    void set_toast_action_text(const QString& value);
    bool toast_visible() const { return toast_visible_; }
    void set_toast_visible(bool value);

    // The window's callbacks. Each runs the handler the controller installed.
    Q_INVOKABLE void open_example(int index);
    Q_INVOKABLE void restore_excluded();
    Q_INVOKABLE void copy_results(int format);
    Q_INVOKABLE void exclude_keyword(int row);
    Q_INVOKABLE void export_results_as(int kind);
    Q_INVOKABLE void append_group();
    Q_INVOKABLE void clear_group(int group_id);
    Q_INVOKABLE void delete_group(int group_id);
    Q_INVOKABLE void rename_group(int group_id, const QString& name);
    // One edit of a group's keywords, as the keywords editor reports it.
    Q_INVOKABLE void group_text_changed(int group_id, int position, int removed, const QString& inserted,
                                        int utf8_position, int utf8_removed);
    // Undo asked in a group's keywords editor with no step of its own left: the program takes
    // back its own last change of that text (a table pasted there and split into groups).
    Q_INVOKABLE void undo_in_group(int group_id);
    Q_INVOKABLE void tidy_group(int group_id);
    Q_INVOKABLE void toggle_group_optional(int group_id);
    Q_INVOKABLE void import_keyword_file();
    Q_INVOKABLE void start_new_work();
    Q_INVOKABLE void open_url(const QString& url);
    Q_INVOKABLE void open_work();
    Q_INVOKABLE void options_changed();
    Q_INVOKABLE void paste_as_new_group();
    Q_INVOKABLE void add_pattern();
    Q_INVOKABLE void add_group_to_pattern(int pattern, int group_id);
    Q_INVOKABLE void add_text_to_pattern(int pattern, const QString& text);
    Q_INVOKABLE void make_all_orders();
    Q_INVOKABLE void delete_pattern(int pattern);
    Q_INVOKABLE void edit_pattern_token(int pattern, int token, int action);
    Q_INVOKABLE void recompute();
    Q_INVOKABLE void save_results();
    Q_INVOKABLE void save_work();
    Q_INVOKABLE void search_changed(const QString& text);
    Q_INVOKABLE void settings_changed();
    Q_INVOKABLE void toast_action_clicked();
    Q_INVOKABLE void work_name_edited(const QString& name);

    // Row actions that also carry the keyword the row showed; the controller refuses them when the
    // row now holds another keyword.
    Q_INVOKABLE void copy_keyword_checked(int row, const QString& keyword);
    Q_INVOKABLE void exclude_keyword_checked(int row, const QString& keyword);

    // The window is closing (wired by the start-up to the QQuickWindow's closing signal; QML does
    // not call it).
    void close_requested();

signals:
    void work_name_changed();
    void modified_changed();
    void separator_changed();
    void custom_separator_changed();
    void prefix_changed();
    void suffix_changed();
    void dedup_changed();
    void sort_changed();
    void min_len_changed();
    void max_len_changed();
    void include_words_changed();
    void exclude_words_changed();
    void search_text_changed();
    void theme_changed();
    void language_choice_changed();
    void autosave_changed();
    void crlf_changed();
    void csv_bom_changed();
    void accent_changed();
    void color_scheme_changed();
    void icon_font_changed();
    void language_changed();
    void ui_font_changed();
    void version_changed();
    void busy_changed();
    void result_count_text_changed();
    void summary_text_changed();
    void stats_text_changed();
    void error_text_changed();
    void no_keywords_changed();
    void excluded_count_changed();
    void autosave_text_changed();
    void toast_text_changed();
    void toast_action_text_changed();
    void toast_visible_changed();

private:
    MainWindowHandlers handlers_;
    GroupListModel groups_;
    PatternListModel patterns_;
    ResultsModel results_;
    ExampleListModel examples_;
    bool work_name_written_ = false;

    QString work_name_;
    bool modified_ = false;
    int separator_ = 0;
    QString custom_separator_;
    QString prefix_;
    QString suffix_;
    bool dedup_ = true;
    bool sort_ = false;
    int min_len_ = 0;
    int max_len_ = 0;
    QString include_words_;
    QString exclude_words_;
    QString search_text_;
    int theme_ = 0;
    int language_choice_ = 0;
    bool autosave_ = true;
    bool crlf_ = true;
    bool csv_bom_ = true;
    int accent_ = 0;
    int color_scheme_ = 0;
    QString icon_font_;
    int language_ = 0;
    QString ui_font_{QStringLiteral("Pretendard")};
    QString version_{QStringLiteral("4.0.0")};
    bool busy_ = false;
    QString result_count_text_{QStringLiteral("0")};
    QString summary_text_;
    QString stats_text_;
    QString error_text_;
    bool no_keywords_ = true;
    int excluded_count_ = 0;
    QString autosave_text_;
    QString toast_text_;
    QString toast_action_text_;
    bool toast_visible_ = false;
};

}  // namespace tvl
