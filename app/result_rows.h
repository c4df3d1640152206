// The results list's view of one shared engine result.
#pragma once

#include <algorithm>
#include <limits>
#include <memory>

#include "app/results_model.h"
#include "core/engine.h"

namespace tvl {

// Lets the results list read an engine result in place. The shared pointer keeps that result alive
// while any model holds these rows.
class CombineResultRows final : public ResultRows {
public:
    explicit CombineResultRows(std::shared_ptr<const CombineResult> result) : result_(std::move(result)) {}

    std::size_t size() const override { return result_ ? result_->rows.size() : 0; }
    // Needs a non-null result and a row below size(); ResultsModel checks the range before it
    // asks.
    std::string_view keyword(std::size_t row) const override { return keyword_at(*result_, row); }
    int length(std::size_t row) const override {
        // The minimum is taken in size_t, before the cast could overflow an int.
        return static_cast<int>(std::min<std::size_t>(chars_at(*result_, row), std::numeric_limits<int>::max()));
    }
    int pattern(std::size_t row) const override { return result_->rows[row].pattern; }

    const std::shared_ptr<const CombineResult>& result() const { return result_; }

private:
    std::shared_ptr<const CombineResult> result_;
};

}  // namespace tvl
