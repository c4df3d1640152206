// The keyword work the engine benchmarks and the comparison driver share: realistic Korean
// search-ad keywords with Latin modifiers. Pattern 1 is region x service x modifier; pattern 2 is
// region x service x a second modifier list whose first half repeats pattern 1's, so about half of
// pattern 2's keywords are duplicates for de-duplication to find.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/combine_request.h"

namespace tvl::bench {

inline std::vector<std::string> regions() {
    const char* cities[] = {"서울", "부산", "대구", "인천", "광주", "대전", "울산", "세종", "수원",
                            "성남", "고양", "용인", "창원", "청주", "전주", "천안", "안산", "남양주",
                            "화성", "김해", "포항", "제주", "원주", "춘천", "평택"};
    const char* parts[] = {"", " 강남", " 시내", "역"};
    std::vector<std::string> out;
    for (const char* p : parts)
        for (const char* c : cities) out.push_back(std::string(c) + p);
    return out;  // 100
}

inline std::vector<std::string> services() {
    const char* base[] = {"인테리어",    "도배",          "이사",      "입주청소",  "에어컨 설치",
                          "보일러 수리", "욕실 리모델링", "방수 공사", "페인트",    "타일 시공",
                          "싱크대 교체", "누수 탐지",     "샷시 교체", "줄눈 시공", "곰팡이 제거",
                          "방충망",      "조명 설치",     "전기 공사", "창호",      "바닥재",
                          "붙박이장",    "중문 설치",     "철거",      "용달",      "원룸 이사"};
    const char* variants[] = {"", " 업체", " 비용", " 견적"};
    std::vector<std::string> out;
    for (const char* v : variants)
        for (const char* b : base) out.push_back(std::string(b) + v);
    return out;  // 100
}

// `count` modifiers; `offset` shifts which ones, so two lists can share a part.
inline std::vector<std::string> modifiers(std::size_t count, std::size_t offset) {
    const char* words[] = {"추천", "가격", "후기", "잘하는곳", "저렴한",   "best", "cheap",
                           "24h",  "pro",  "할인", "당일",     "무료견적", "top",  "near me",
                           "리뷰", "순위", "전문", "믿을만한", "deal",     "sale"};
    std::vector<std::string> out;
    for (std::size_t i = offset; out.size() < count; ++i) {
        std::string m = words[i % 20];
        m += ' ';
        m += words[(i / 20) % 20];
        if (i >= 400) m += " " + std::to_string(2000 + i / 400);
        out.push_back(std::move(m));
    }
    return out;
}

// A fixed text of `bytes` bytes that every keyword begins with, as a prompt template would be.
inline std::string shared_lead(std::size_t bytes) {
    const std::string sentence =
        "Write an ad headline in Korean for the keyword below, friendly and short. 광고 문구: ";
    std::string lead;
    while (lead.size() + sentence.size() <= bytes) lead += sentence;
    lead.resize(bytes, '.');
    return lead;
}

// A request of `combinations` (1,000,000 or 10,000,000) combinations in two patterns, every
// keyword starting with `lead`.
inline CombineRequest keyword_request(std::size_t combinations, bool dedup, bool sort, const std::string& lead = {}) {
    const std::size_t per_pattern = combinations / 2 / 10'000;  // modifiers per pattern
    auto list = [](std::vector<std::string> words) { return std::make_shared<const WordList>(std::move(words)); };
    auto region = list(regions()), service = list(services());
    CombineRequest r;
    r.patterns = {{region, service, list(modifiers(per_pattern, 0))},
                  {region, service, list(modifiers(per_pattern, per_pattern / 2))}};
    r.separator = " ";
    r.prefix = lead;
    r.dedup = dedup;
    r.sort = sort;
    r.generation = 1;
    return r;
}

}  // namespace tvl::bench
