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

// The keyword shapes that once made A-Z order slow or large, each a request of about
// `combinations` keywords (1,000,000 or 10,000,000) with A-Z order, and one without for
// comparison.
enum class Shape {
    // region x service x modifier: the realistic work above.
    korean,
    // G1 + a 300-byte fixed text + G2 of 1,000 words: after each G1 word, ranges of 1,000 keys
    // that share the long text.
    middle_text,
    // The same work without the middle text: the cost middle_text is held to.
    no_middle_text,
    // 99% of the keywords begin with "서울 맛집 ", the rest with other words.
    mostly_shared_start,
    // The same keywords, none with the shared start.
    no_shared_start,
    // A run of 1 to 20 "a"s, then a service and a number: nearly all keywords begin "aa".
    a_runs,
    // 64 distinct keywords, each repeated: de-duplication keeps 64 rows.
    few_distinct,
    // A word, then one of 200 words that are each a prefix of the next (up to 200 characters).
    prefix_chains,
};

inline const char* shape_name(Shape shape) {
    const char* names[] = {"korean",          "middle_text", "no_middle_text", "mostly_shared_start",
                           "no_shared_start", "a_runs",      "few_distinct",   "prefix_chains"};
    return names[static_cast<int>(shape)];
}

inline CombineRequest shape_request(Shape shape, std::size_t combinations, bool dedup, bool sort) {
    auto list = [](std::vector<std::string> words) { return std::make_shared<const WordList>(std::move(words)); };
    auto numbered = [](const std::string& stem, std::size_t count) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < count; ++i) out.push_back(stem + std::to_string(i));
        return out;
    };
    // Region-and-service words, as many as asked (up to 10,000 distinct, then numbered).
    auto region_services = [](std::size_t count) {
        const auto r = regions(), s = services();
        std::vector<std::string> out;
        for (std::size_t i = 0; i < count; ++i) {
            std::string w = r[i % r.size()] + " " + s[(i / r.size()) % s.size()];
            if (i >= r.size() * s.size()) w += " " + std::to_string(i / (r.size() * s.size()));
            out.push_back(std::move(w));
        }
        return out;
    };
    auto first_regions = [](std::size_t count) {
        auto all = regions();
        all.resize(count);
        return all;
    };
    CombineRequest r;
    r.separator = " ";
    r.dedup = dedup;
    r.sort = sort;
    r.generation = 1;
    switch (shape) {
        case Shape::korean: r = keyword_request(combinations, dedup, sort); break;
        case Shape::middle_text:
        case Shape::no_middle_text: {
            auto first = list(region_services(combinations / 1'000)), second = list(modifiers(1'000, 0));
            if (shape == Shape::middle_text) r.patterns = {{first, list({shared_lead(300)}), second}};
            else r.patterns = {{first, second}};
            break;
        }
        case Shape::mostly_shared_start:
        case Shape::no_shared_start: {
            const char* dishes[] = {"국밥", "냉면",   "칼국수", "삼겹살", "족발",
                                    "초밥", "파스타", "떡볶이", "치킨",   "곱창"};
            std::vector<std::string> places;
            for (std::size_t i = 0; places.size() < combinations / 100; ++i)
                places.push_back(std::string(dishes[i % 10]) + std::to_string(i / 10));
            const auto ends = list(modifiers(100, 0));
            // 99 in 100 keywords come from the first pattern.
            auto many = list(std::vector<std::string>(places.begin(), places.begin() + places.size() * 99 / 100));
            auto few = list(std::vector<std::string>(places.begin() + places.size() * 99 / 100, places.end()));
            if (shape == Shape::mostly_shared_start) r.patterns = {{list({"서울 맛집"}), many, ends}, {few, ends}};
            else r.patterns = {{many, ends}, {few, ends}};
            break;
        }
        case Shape::a_runs: {
            std::vector<std::string> runs;
            for (std::size_t n = 1; n <= 20; ++n) runs.push_back(std::string(n, 'a'));
            r.patterns = {{list(runs), list(services()), list(numbered("", combinations / 2'000))}};
            break;
        }
        case Shape::few_distinct:
            r.patterns = {{list(first_regions(64)), list(std::vector<std::string>(combinations / 64, "맛집"))}};
            break;
        case Shape::prefix_chains: {
            // Whole characters of a phrase, one more in each word.
            const std::string phrase = "서울에서 제일 맛있는 국밥집을 찾아서 ";
            std::vector<std::string> chain;
            std::string w;
            for (std::size_t at = 0; chain.size() < 200; at = at == phrase.size() ? 0 : at) {
                const std::size_t len = (static_cast<unsigned char>(phrase[at]) & 0x80) ? 3 : 1;
                w += phrase.substr(at, len);
                at += len;
                chain.push_back(w);
            }
            r.patterns = {{list(region_services(combinations / 200)), list(chain)}};
            break;
        }
    }
    return r;
}

}  // namespace tvl::bench
