// However steadily the typing goes on, an edit is in the automatic save at most five seconds
// after it was typed, whatever the work's size. A big work's save takes a while from being asked
// for to being on disk (waiting for the one under way, then its own writing), so it is asked for
// that much sooner after the first edit it does not hold yet.
#pragma once

#include <algorithm>
#include <chrono>

namespace tvl {

inline constexpr std::chrono::milliseconds autosave_ceiling{5000};
// The usual wait after the first edit not yet saved, for works that save in a moment.
inline constexpr std::chrono::milliseconds autosave_usual_limit{4000};

// How long after the first edit not yet saved the save is asked for, when the last save took
// `last_save` from being asked for to being on disk; a quarter more and a quarter second are
// left for a save that takes longer than the last.
inline std::chrono::milliseconds autosave_limit_after(std::chrono::milliseconds last_save) {
    const std::chrono::milliseconds left =
        autosave_ceiling - last_save - last_save / 4 - std::chrono::milliseconds(250);
    return std::clamp(left, std::chrono::milliseconds(0), autosave_usual_limit);
}

}  // namespace tvl
