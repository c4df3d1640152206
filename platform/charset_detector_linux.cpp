/*
 * Hands the sample to ICU's detector and copies each match's name and confidence into plain
 * candidates, keeping ICU's order; an ICU failure before the matches arrive gives an empty list.
 */
#include "platform/charset_detector.h"

#include <unicode/ucsdet.h>

#include <climits>
#include <memory>

namespace tvl {

std::vector<CharsetCandidate> detect_charsets(std::string_view sample) {
    std::vector<CharsetCandidate> candidates;
    if (sample.size() > static_cast<std::size_t>(INT32_MAX)) return candidates;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status), &ucsdet_close);
    if (U_FAILURE(status) || !detector) return candidates;
    ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t found = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &found, &status);
    // An ICU call does nothing when its status already holds a failure, so this one check also
    // covers ucsdet_setText.
    if (U_FAILURE(status) || !matches) return candidates;
    for (int32_t i = 0; i < found; ++i) {
        UErrorCode match_status = U_ZERO_ERROR;
        const char* name = ucsdet_getName(matches[i], &match_status);
        const int32_t confidence = ucsdet_getConfidence(matches[i], &match_status);
        if (U_FAILURE(match_status) || !name) continue;
        // The detector owns the matches and their names, so the name is copied before the detector
        // closes.
        candidates.push_back({name, confidence});
    }
    return candidates;
}

}  // namespace tvl
