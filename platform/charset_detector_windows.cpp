#include "platform/charset_detector.h"

#include "platform/windows_api.h"

#include <cstdint>

namespace tvl {

namespace {

// ICU's C interface as Windows 10 (1903 and later) exports it from icu.dll, unversioned. The
// MinGW toolchain has no <icu.h>, and older systems have no icu.dll, so the few functions are
// declared here and looked up at run time: without them nothing is detected and a file that
// needs a guess is refused rather than misread.
struct Detector;
struct Match;
using ErrorCode = int;  // UErrorCode: 0 or below is success
using OpenFn = Detector* (*)(ErrorCode*);
using CloseFn = void (*)(Detector*);
using SetTextFn = void (*)(Detector*, const char*, std::int32_t, ErrorCode*);
using DetectAllFn = const Match** (*)(Detector*, std::int32_t*, ErrorCode*);
using GetNameFn = const char* (*)(const Match*, ErrorCode*);
using GetConfidenceFn = std::int32_t (*)(const Match*, ErrorCode*);

struct Icu {
    OpenFn open = nullptr;
    CloseFn close = nullptr;
    SetTextFn set_text = nullptr;
    DetectAllFn detect_all = nullptr;
    GetNameFn get_name = nullptr;
    GetConfidenceFn get_confidence = nullptr;
    bool loaded() const { return open && close && set_text && detect_all && get_name && get_confidence; }
};

template <typename Fn>
Fn look_up(HMODULE module, const char* name) {
    // Through void(*)(), the one conversion between function pointer types compilers accept
    // without a warning.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

Icu load_icu() {
    Icu icu;
    HMODULE module = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) module = LoadLibraryExW(L"icuin.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) return icu;
    icu.open = look_up<OpenFn>(module, "ucsdet_open");
    icu.close = look_up<CloseFn>(module, "ucsdet_close");
    icu.set_text = look_up<SetTextFn>(module, "ucsdet_setText");
    icu.detect_all = look_up<DetectAllFn>(module, "ucsdet_detectAll");
    icu.get_name = look_up<GetNameFn>(module, "ucsdet_getName");
    icu.get_confidence = look_up<GetConfidenceFn>(module, "ucsdet_getConfidence");
    return icu;
}

bool failed(ErrorCode status) { return status > 0; }

}  // namespace

std::vector<CharsetCandidate> detect_charsets(std::string_view sample) {
    static const Icu icu = load_icu();  // kept for the life of the process
    std::vector<CharsetCandidate> candidates;
    if (!icu.loaded() || sample.size() > static_cast<std::size_t>(INT32_MAX)) return candidates;
    ErrorCode status = 0;
    Detector* detector = icu.open(&status);
    if (failed(status) || !detector) return candidates;
    icu.set_text(detector, sample.data(), static_cast<std::int32_t>(sample.size()), &status);
    std::int32_t found = 0;
    const Match** matches = failed(status) ? nullptr : icu.detect_all(detector, &found, &status);
    if (!failed(status) && matches) {
        for (std::int32_t i = 0; i < found; ++i) {
            ErrorCode match_status = 0;
            const char* name = icu.get_name(matches[i], &match_status);
            const std::int32_t confidence = icu.get_confidence(matches[i], &match_status);
            if (!failed(match_status) && name) candidates.push_back({name, confidence});
        }
    }
    icu.close(detector);
    return candidates;
}

}  // namespace tvl
