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
