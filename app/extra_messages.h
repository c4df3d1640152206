// Messages of this program that the shared message table does not hold, in the four languages.
#pragma once

#include <optional>
#include <string_view>

#include "core/translations.h"

namespace tvl {

// The export that is still writing must finish before another one starts.
inline std::string_view export_busy_message() {
    switch (current_language()) {
        case Language::english: return "Still saving the previous export. Please try again when it finishes.";
        case Language::japanese: return "前のエクスポートを保存中です。完了してからもう一度お試しください。";
        case Language::chinese: return "上一次导出仍在保存，请在完成后重试。";
        case Language::korean:
        default: return "앞의 내보내기를 아직 저장하고 있어요. 끝난 뒤에 다시 해 주세요.";
    }
}

// The result refused because its text would pass 4 GiB: the keywords, not their number, are the
// cause. Its placeholder is the number of combinations.
inline std::string_view too_large_message() {
    switch (current_language()) {
        case Language::english:
            return "The results are too large (about {} combinations)\nTheir text would pass 4 GB.\n"
                   "Please shorten the keywords, the prefix or the suffix.";
        case Language::japanese:
            return "結果が大きすぎます (約 {}件の組み合わせ)\n結果のテキストが 4 GB を超えます。\n"
                   "キーワード、先頭に追加・末尾に追加の文字を短くしてください。";
        case Language::chinese:
            return "结果太大 (约 {} 个组合)\n结果文本将超过 4 GB。\n请缩短关键词、前缀或后缀。";
        case Language::korean:
        default:
            return "결과가 너무 커요 (조합 약 {}개)\n결과 글자가 4GB를 넘어요.\n키워드나 앞에 붙이기·뒤에 붙이기를 줄여 주세요.";
    }
}

// A work saved in the text format, which could not hold some of its values: the first
// placeholder is how many, the second the first of them.
inline std::string_view work_saved_without_message() {
    switch (current_language()) {
        case Language::english:
            return "Saved without {} values the text format cannot hold, such as '{}'. Save as JSON to keep everything.";
        case Language::japanese:
            return "テキスト形式に入らない {}個 ('{}' など) を除いて保存しました。すべて残すには JSON で保存してください。";
        case Language::chinese:
            return "已保存，但略去了文本格式无法保存的 {} 项 (如 '{}')。要全部保留，请保存为 JSON。";
        case Language::korean:
        default:
            return "텍스트 형식에 담을 수 없는 {}개('{}' 등)를 빼고 저장했어요. 모두 남기려면 JSON으로 저장해 주세요.";
    }
}

// While a big keyword file is read; the placeholder is its name.
inline std::string_view import_reading_message() {
    switch (current_language()) {
        case Language::english: return "Reading '{}'…";
        case Language::japanese: return "「{}」を読み込み中…";
        case Language::chinese: return "正在读取“{}”…";
        case Language::korean:
        default: return "'{}' 읽는 중…";
    }
}

// A big automatic save read back at start after the user had begun a work meanwhile.
inline std::string_view autosave_restored_message() {
    switch (current_language()) {
        case Language::english: return "Loaded the automatically saved work";
        case Language::japanese: return "自動保存された作業を読み込みました";
        case Language::chinese: return "已载入自动保存的工作";
        case Language::korean:
        default: return "자동 저장된 작업을 불러왔어요";
    }
}

// The notice's action after a text save that could not hold everything.
inline std::string_view save_as_json_label() {
    switch (current_language()) {
        case Language::english: return "Save as JSON";
        case Language::japanese: return "JSON で保存";
        case Language::chinese: return "保存为 JSON";
        case Language::korean:
        default: return "JSON으로 저장";
    }
}

// At start: works replaced in an earlier run while they held unsaved changes were kept; the
// placeholder is how many are kept.
inline std::string_view replaced_works_kept_message() {
    switch (current_language()) {
        case Language::english: return "Earlier work replaced without saving is kept ({} files)";
        case Language::japanese: return "保存せずに置き換えた前の作業を保管しています ({}件)";
        case Language::chinese: return "已保留未保存就被替换的之前工作 ({} 个文件)";
        case Language::korean:
        default: return "저장하지 않고 바꾼 이전 작업을 보관해 두었어요 ({}개)";
    }
}

// The action that opens one of them, and the title of its dialog.
inline std::string_view open_kept_label() {
    switch (current_language()) {
        case Language::english: return "Open";
        case Language::japanese: return "開く";
        case Language::chinese: return "打开";
        case Language::korean:
        default: return "열기";
    }
}
inline std::string_view open_kept_title() {
    switch (current_language()) {
        case Language::english: return "Open kept work";
        case Language::japanese: return "保管した作業を開く";
        case Language::chinese: return "打开保留的工作";
        case Language::korean:
        default: return "보관한 작업 열기";
    }
}

// Window texts that the shared message table does not hold, keyed like it by their Korean form:
// the text in the language (the current one by default), or nothing for a key not among these.
inline std::optional<std::string_view> extra_window_text(std::string_view key,
                                                         Language language = current_language()) {
    struct Row {
        std::string_view korean, english, japanese, chinese;
    };
    static constexpr Row rows[] = {
        // The results list, as assistive tools name it.
        {"결과 목록", "Results", "結果一覧", "结果列表"},
    };
    for (const Row& row : rows) {
        if (row.korean != key) continue;
        switch (language) {
            case Language::english: return row.english;
            case Language::japanese: return row.japanese;
            case Language::chinese: return row.chinese;
            case Language::korean:
            default: return row.korean;
        }
    }
    return std::nullopt;
}

}  // namespace tvl
