/*
 * Holds the values the window shows and passes its actions on, without deciding anything about
 * either. State flows in through the setters, which store a differing value and then emit its
 * signal, so bound QML reads the new value. Actions flow out through the invokable methods, which
 * hand their arguments unchanged to a slot in handlers_ and touch no property themselves. The two
 * directions are not linked here: writing a property runs no handler, and an action alters what is
 * shown only if its handler calls setters. The work name alone has extra state, a default that
 * follows the language.
 */
#include "app/main_window.h"

#include "core/translations.h"

namespace tvl {

namespace {

QString translated_new_work_name() {
    const std::string_view text = tr("새 작업");
    // The length is passed explicitly because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MainWindow::MainWindow(QObject* parent) : QObject(parent) {}

// The four models are members and die here, so pointers handed out by groups_model() and its
// siblings must not be used afterwards.
MainWindow::~MainWindow() = default;

QString MainWindow::work_name() const { return work_name_written_ ? work_name_ : translated_new_work_name(); }

// The first write fixes the name even when it equals the translated default: no signal follows
// then, as the visible text stays the same, but later language changes leave the name alone.
void MainWindow::set_work_name(const QString& value) {
    const bool was_written = work_name_written_;
    work_name_written_ = true;
    // An unwritten work_name_ is empty while the window shows the default. Without the was_written
    // test, a first write of "" would return here and the window would keep showing the default
    // with no signal.
    if (was_written && work_name_ == value) return;
    // Taken before work_name_ is overwritten. Calling work_name() would not do, since the flag is
    // already set and it would return the empty field.
    const QString before = was_written ? work_name_ : translated_new_work_name();
    work_name_ = value;
    if (before != value) emit work_name_changed();
}

// Call this after the translation table has switched language: the signal makes bindings read
// work_name() again, which looks the default up at that moment.
void MainWindow::retranslate_defaults() {
    if (!work_name_written_) emit work_name_changed();
}

// The early return, here as in the setters below, keeps a two-way binding from echoing the same
// value back and forth.
void MainWindow::set_modified(bool value) {
    if (modified_ == value) return;
    modified_ = value;
    emit modified_changed();
}

// Stored without a range check, so a value outside 0 to 5 reaches the readers as it is.
void MainWindow::set_separator(int value) {
    if (separator_ == value) return;
    separator_ = value;
    emit separator_changed();
}

// Kept whatever separator_ holds, so switching from 5 to 2 and back finds the custom text again.
void MainWindow::set_custom_separator(const QString& value) {
    if (custom_separator_ == value) return;
    custom_separator_ = value;
    emit custom_separator_changed();
}

// QString treats null and empty as equal, so writing "" to a fresh field emits nothing.
void MainWindow::set_prefix(const QString& value) {
    if (prefix_ == value) return;
    prefix_ = value;
    emit prefix_changed();
}

void MainWindow::set_suffix(const QString& value) {
    if (suffix_ == value) return;
    suffix_ = value;
    emit suffix_changed();
}

void MainWindow::set_dedup(bool value) {
    if (dedup_ == value) return;
    dedup_ = value;
    emit dedup_changed();
}

void MainWindow::set_sort(bool value) {
    if (sort_ == value) return;
    sort_ = value;
    emit sort_changed();
}

// Not compared with max_len_: a minimum of 10 beside a maximum of 5 is stored, and whoever reads
// the limits has to cope.
void MainWindow::set_min_len(int value) {
    if (min_len_ == value) return;
    min_len_ = value;
    emit min_len_changed();
}

void MainWindow::set_max_len(int value) {
    if (max_len_ == value) return;
    max_len_ = value;
    emit max_len_changed();
}

void MainWindow::set_include_words(const QString& value) {
    if (include_words_ == value) return;
    include_words_ = value;
    emit include_words_changed();
}

void MainWindow::set_exclude_words(const QString& value) {
    if (exclude_words_ == value) return;
    exclude_words_ = value;
    emit exclude_words_changed();
}

void MainWindow::set_search_text(const QString& value) {
    if (search_text_ == value) return;
    search_text_ = value;
    emit search_text_changed();
}

// Leaves color_scheme_ alone; the scheme to draw has to be set separately.
void MainWindow::set_theme(int value) {
    if (theme_ == value) return;
    theme_ = value;
    emit theme_changed();
}

void MainWindow::set_language_choice(int value) {
    if (language_choice_ == value) return;
    language_choice_ = value;
    emit language_choice_changed();
}

void MainWindow::set_autosave(bool value) {
    if (autosave_ == value) return;
    autosave_ = value;
    emit autosave_changed();
}

void MainWindow::set_crlf(bool value) {
    if (crlf_ == value) return;
    crlf_ = value;
    emit crlf_changed();
}

void MainWindow::set_csv_bom(bool value) {
    if (csv_bom_ == value) return;
    csv_bom_ = value;
    emit csv_bom_changed();
}

void MainWindow::set_accent(int value) {
    if (accent_ == value) return;
    accent_ = value;
    emit accent_changed();
}

void MainWindow::set_color_scheme(int value) {
    if (color_scheme_ == value) return;
    color_scheme_ = value;
    emit color_scheme_changed();
}

void MainWindow::set_icon_font(const QString& value) {
    if (icon_font_ == value) return;
    icon_font_ = value;
    emit icon_font_changed();
}

// Numbered one lower than language_choice_, where 0 means automatic: English is choice 2 but
// language 1. Copying one into the other would select the wrong language.
void MainWindow::set_language(int value) {
    if (language_ == value) return;
    language_ = value;
    emit language_changed();
}

void MainWindow::set_ui_font(const QString& value) {
    if (ui_font_ == value) return;
    ui_font_ = value;
    emit ui_font_changed();
}

void MainWindow::set_version(const QString& value) {
    if (version_ == value) return;
    version_ = value;
    emit version_changed();
}

void MainWindow::set_busy(bool value) {
    if (busy_ == value) return;
    busy_ = value;
    emit busy_changed();
}

void MainWindow::set_result_count_text(const QString& value) {
    if (result_count_text_ == value) return;
    result_count_text_ = value;
    emit result_count_text_changed();
}

void MainWindow::set_summary_text(const QString& value) {
    if (summary_text_ == value) return;
    summary_text_ = value;
    emit summary_text_changed();
}

void MainWindow::set_stats_text(const QString& value) {
    if (stats_text_ == value) return;
    stats_text_ = value;
    emit stats_text_changed();
}

// Clears no other text, so a stale summary or count stays until its own setter is called.
void MainWindow::set_error_text(const QString& value) {
    if (error_text_ == value) return;
    error_text_ = value;
    emit error_text_changed();
}

void MainWindow::set_no_keywords(bool value) {
    if (no_keywords_ == value) return;
    no_keywords_ = value;
    emit no_keywords_changed();
}

void MainWindow::set_excluded_count(int value) {
    if (excluded_count_ == value) return;
    excluded_count_ = value;
    emit excluded_count_changed();
}

void MainWindow::set_autosave_text(const QString& value) {
    if (autosave_text_ == value) return;
    autosave_text_ = value;
    emit autosave_text_changed();
}

void MainWindow::set_toast_text(const QString& value) {
    if (toast_text_ == value) return;
    toast_text_ = value;
    emit toast_text_changed();
}

void MainWindow::set_toast_action_text(const QString& value) {
    if (toast_action_text_ == value) return;
    toast_action_text_ = value;
    emit toast_action_text_changed();
}

// Showing a notice while one is visible emits nothing here; only changed texts are signalled.
// Hiding keeps both texts.
void MainWindow::set_toast_visible(bool value) {
    if (toast_visible_ == value) return;
    toast_visible_ = value;
    emit toast_visible_changed();
}

void MainWindow::open_example(int index) { handlers_.open_example.invoke(index); }
void MainWindow::restore_excluded() { handlers_.restore_excluded.invoke(); }
void MainWindow::copy_results(int format) { handlers_.copy_results.invoke(format); }
void MainWindow::exclude_keyword(int row) { handlers_.exclude_keyword.invoke(row); }
void MainWindow::export_results_as(int kind) { handlers_.export_results_as.invoke(kind); }
void MainWindow::append_group() { handlers_.append_group.invoke(); }
void MainWindow::clear_group(int group_id) { handlers_.clear_group.invoke(group_id); }
void MainWindow::delete_group(int group_id) { handlers_.delete_group.invoke(group_id); }
void MainWindow::rename_group(int group_id, const QString& name) { handlers_.rename_group.invoke(group_id, name); }
// Both offset pairs are needed because the same place counts differently: the end of "새 작업" is 4
// in QString units but 10 in UTF-8 bytes.
void MainWindow::group_text_changed(int group_id, int position, int removed, const QString& inserted, int utf8_position,
                                    int utf8_removed) {
    handlers_.group_text_changed.invoke(group_id,
                                        GroupTextEdit{position, removed, inserted, utf8_position, utf8_removed});
}
void MainWindow::undo_in_group(int group_id) { handlers_.undo_in_group.invoke(group_id); }
void MainWindow::tidy_group(int group_id) { handlers_.tidy_group.invoke(group_id); }
void MainWindow::toggle_group_optional(int group_id) { handlers_.toggle_group_optional.invoke(group_id); }
void MainWindow::import_keyword_file() { handlers_.import_keyword_file.invoke(); }
void MainWindow::start_new_work() { handlers_.start_new_work.invoke(); }
void MainWindow::open_url(const QString& url) { handlers_.open_url.invoke(url); }
void MainWindow::open_work() { handlers_.open_work.invoke(); }
// Carries no values, so the properties must be written before this call for the handler to read
// the new ones.
void MainWindow::options_changed() { handlers_.options_changed.invoke(); }
void MainWindow::paste_as_new_group() { handlers_.paste_as_new_group.invoke(); }
void MainWindow::add_pattern() { handlers_.add_pattern.invoke(); }
void MainWindow::add_group_to_pattern(int pattern, int group_id) {
    handlers_.add_group_to_pattern.invoke(pattern, group_id);
}
void MainWindow::add_text_to_pattern(int pattern, const QString& text) {
    handlers_.add_text_to_pattern.invoke(pattern, text);
}
void MainWindow::make_all_orders() { handlers_.make_all_orders.invoke(); }
void MainWindow::delete_pattern(int pattern) { handlers_.delete_pattern.invoke(pattern); }
// Three plain integers: a swapped order here or in the handler compiles unnoticed.
void MainWindow::edit_pattern_token(int pattern, int token, int action) {
    handlers_.edit_pattern_token.invoke(pattern, token, action);
}
void MainWindow::recompute() { handlers_.recompute.invoke(); }
void MainWindow::save_results() { handlers_.save_results.invoke(); }
void MainWindow::save_work() { handlers_.save_work.invoke(); }
// Does not store the text; search_text_ changes only through set_search_text.
void MainWindow::search_changed(const QString& text) { handlers_.search_changed.invoke(text); }
void MainWindow::settings_changed() { handlers_.settings_changed.invoke(); }
void MainWindow::toast_action_clicked() { handlers_.toast_action_clicked.invoke(); }
// Leaves the written flag alone, so the default name keeps following the language until
// set_work_name is called.
void MainWindow::work_name_edited(const QString& name) { handlers_.work_name_edited.invoke(name); }
void MainWindow::copy_keyword_checked(int row, const QString& keyword) {
    handlers_.copy_keyword_checked.invoke(row, keyword);
}
void MainWindow::exclude_keyword_checked(int row, const QString& keyword) {
    handlers_.exclude_keyword_checked.invoke(row, keyword);
}
// Gives no answer back, so the caller cannot learn from it whether closing should be held up.
void MainWindow::close_requested() { handlers_.close_requested.invoke(); }

}  // namespace tvl
