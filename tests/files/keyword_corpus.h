// Realistic marketing keyword lists in the languages whose spreadsheets still save in a legacy
// Windows code page: place, product and modifier words combined as an advertiser's list is.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tvl::test {

// One language's word lists, from which keyword_list builds its lines. The views point at string
// literals in keyword_vocabularies(), so copying a vocabulary copies no text and the views never
// dangle.
struct KeywordVocabulary {
    const char* language;
    const char* code_page;  // the C library's name of the code page a spreadsheet there writes
    // None of the three may be empty: keyword_list takes its indexes modulo their sizes, and a
    // size of 0 would divide by zero.
    std::vector<std::string_view> places, products, modifiers;
    bool product_first;  // "Zahnärzte München günstig" rather than "서울 치과 추천"
};

// Built on the first call and shared by reference afterwards. The order matters: a decoding test
// takes front() as the Korean vocabulary, so new languages belong after it. Words added here must
// exist in the entry's code page, or encoded() reports a failure.
inline const std::vector<KeywordVocabulary>& keyword_vocabularies() {
    static const std::vector<KeywordVocabulary> vocabularies = {
        {"korean",
         "CP949",
         {"서울", "강남", "부산", "대구", "인천", "광주", "대전", "수원", "제주", "분당", "일산", "홍대"},
         {"인테리어", "피부과", "치과",   "맛집",   "카페",   "웨딩홀", "헬스장", "필라테스", "영어학원", "부동산",
          "포장이사", "꽃배달", "미용실", "네일샵", "안경점", "한의원", "렌터카", "LED 조명", "펜션",     "세탁소"},
         {"추천", "가격", "후기", "잘하는곳", "저렴한곳", "예약", "할인", "비용", "순위", "24시간"},
         false},
        {"japanese",
         "CP932",
         {"東京", "新宿", "渋谷", "大阪", "梅田", "京都", "横浜", "名古屋", "福岡", "札幌", "神戸", "池袋"},
         {"脱毛サロン", "歯医者",   "美容院",       "居酒屋", "ホテル", "賃貸マンション", "引っ越し業者", "英会話教室",
          "整体",       "結婚式場", "ネイルサロン", "不動産", "中古車", "眼科",           "焼肉",         "ラーメン",
          "保育園",     "家事代行", "iPhone修理",   "花屋"},
         {"おすすめ", "安い", "口コミ", "料金", "ランキング", "予約", "人気", "評判", "格安", "比較"},
         false},
        {"chinese",
         "GBK",
         {"北京", "上海", "广州", "深圳", "杭州", "成都", "南京", "武汉", "西安", "重庆", "苏州", "天津"},
         {"装修公司", "英语培训", "二手车",   "婚纱摄影", "租房",       "搬家公司", "牙科医院",
          "健身房",   "火锅",     "酒店预订", "美容院",   "留学中介",   "家政服务", "律师事务所",
          "月嫂",     "驾校",     "眼镜店",   "花店",     "iPhone维修", "宠物医院"},
         {"哪家好", "价格", "推荐", "排名", "多少钱", "口碑", "优惠", "电话", "地址", "费用"},
         false},
        {"german",
         "CP1252",
         {"München", "Zürich", "Köln", "Düsseldorf", "Nürnberg", "Wien", "Graz", "Lübeck", "Göttingen",
          "Mönchengladbach", "Würzburg", "Saarbrücken"},
         {"Zahnärzte",     "Küchenstudio",    "Ferienwohnung", "Bäckerei",       "Fahrschule",
          "Möbelhaus",     "Schlüsseldienst", "Hörgeräte",     "Physiotherapie", "Umzugsfirma",
          "Friseur",       "Gebrauchtwagen",  "Sprachschule",  "Tierärztin",     "Fußpflege",
          "Kfz-Werkstatt", "Brautmode",       "Gärtnerei",     "Steuerberater",  "Übersetzungsbüro"},
         {"günstig", "Öffnungszeiten", "Erfahrungen", "Preise", "in der Nähe", "Bewertungen", "Angebote",
          "für Senioren", "Kosten", "Empfehlung"},
         true},
        {"french",
         "CP1252",
         {"Paris", "Lyon", "Marseille", "Orléans", "Besançon", "Nîmes", "Genève", "Québec", "Montréal", "Fréjus",
          "Béziers", "Angoulême"},
         {"hôtel",
          "crèche",
          "école de théâtre",
          "dépannage serrurier",
          "pâtisserie",
          "agence immobilière",
          "électricien",
          "chirurgien-dentiste",
          "séjour linguistique",
          "location de véhicules",
          "crème hydratante",
          "épicerie fine",
          "coiffeur",
          "déménagement",
          "rénovation cuisine",
          "ostéopathe",
          "traiteur",
          "fête d'anniversaire",
          "vêtements bébé",
          "réparation vélo"},
         {"pas cher", "avis", "prix", "près de chez moi", "ouvert le dimanche", "tarifs", "meilleur", "à domicile",
          "réservation", "promotion"},
         true},
        {"spanish",
         "CP1252",
         {"España", "Málaga", "Córdoba", "León", "Cádiz", "Logroño", "Alcalá de Henares", "Bogotá", "Medellín",
          "Cancún", "Perú", "San Sebastián"},
         {"peluquería",
          "zapatos de niño",
          "diseño de cocinas",
          "clínica dental",
          "academia de inglés",
          "alquiler de coches",
          "mudanzas",
          "fontanero",
          "pastelería",
          "ortodoncia",
          "cumpleaños infantiles",
          "camisetas de fútbol",
          "jardinería",
          "depilación láser",
          "gafas graduadas",
          "veterinario",
          "autoescuela",
          "reformas de baño",
          "piñatas",
          "carpintería"},
         {"barato", "opiniones", "precios", "cerca de mí", "ofertas", "económico", "a domicilio", "mejor valorado",
          "presupuesto", "en línea"},
         true},
    };
    return vocabularies;
}

// `lines` keywords of the vocabulary in UTF-8, CR LF line ends as a spreadsheet writes them.
inline std::string keyword_list(const KeywordVocabulary& v, std::size_t lines) {
    // The words are picked by arithmetic on the line number, not at random, so a given vocabulary
    // and count give the same bytes on every run. A count of 0 gives an empty string.
    std::string out;
    for (std::size_t i = 0; i < lines; ++i) {
        const std::string_view place = v.places[i % v.places.size()];
        const std::string_view product = v.products[(i * 7 + i / v.places.size()) % v.products.size()];
        const std::string_view modifier = v.modifiers[(i * 3 + i / 5) % v.modifiers.size()];
        const std::string_view first = v.product_first ? product : place, second = v.product_first ? place : product;
        // The last line gets its CR LF too, so lists can be joined end to end without running two
        // keywords together.
        out.append(first).append(" ").append(second).append(" ").append(modifier).append("\r\n");
    }
    return out;
}

// The UTF-8 text in `code_page`, through the C library; the corpus holds only characters the
// code page has.
inline std::string encoded(const std::string& text, const char* code_page) {
    // iconv_open takes the target encoding first and the source second.
    const iconv_t cd = iconv_open(code_page, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << code_page;
    // EXPECT_NE only records the failure and goes on, and the ASSERT macros cannot be used in a
    // function that returns a value, so this return keeps the invalid descriptor away from iconv.
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // A character takes at least one byte in UTF-8 and at most two in the code pages used here, so
    // twice the input is enough. The 16 keeps the buffer non-empty for empty text.
    std::string out(text.size() * 2 + 16, '\0');
    // iconv wants a pointer to non-const input although it only reads the bytes; it moves this
    // pointer, not the text.
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    char* to = out.data();
    std::size_t to_left = out.size();
    // Moves both pointers and lowers both counts as it converts. The result is not a length: it
    // counts irreversible conversions, or is -1 on failure, so the length must come from to_left.
    const std::size_t converted = iconv(cd, &in, &in_left, &to, &to_left);
    iconv_close(cd);
    EXPECT_NE(converted, static_cast<std::size_t>(-1)) << code_page;
    // Cuts off the unused zero bytes. For 서울, 6 bytes of UTF-8, the buffer has 28 bytes, 24 are
    // left over and 4 remain. After a failed conversion this keeps what was converted before the
    // fault.
    out.resize(out.size() - to_left);
    return out;
}

}  // namespace tvl::test
