#!/usr/bin/env bash
# Renders the window offscreen to PNG pictures for review: both colour schemes in all four
# languages, plus the scenes the UI tests save along the way. The pictures land in review/
# (ignored by git). Extra arguments go to ctest, e.g. `scripts/review.sh -R ui_frame`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
rm -rf review
mkdir -p review
export TVL_REVIEW_DIR="$PWD/review"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build -R '^ui_' --output-on-failure "$@"
echo "review: $(find review -name '*.png' | wc -l) pictures in review/"
