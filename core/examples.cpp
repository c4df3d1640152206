// The built-in example works, four per language, each with its own words.
#include "core/examples.h"

#include <string>

#include "core/work_rules.h"

namespace tvl {

// The outer position has to equal the numeric value of `Language`, because `examples_of` casts the
// language straight to an index; moving a block would show one language's words under another. The
// extern declaration in the header gives this table external linkage, which a constexpr object at
// namespace scope would otherwise not have. An inner array with fewer than four entries still
// compiles and ends in blank examples, while a fifth entry is a compile error. Group order matters
// too, since `work_from_example` adds the groups as they stand here.
constexpr std::array<std::array<Example, examples_per_language>, 4> EXAMPLES = {{
    // Korean
    std::array<Example, examples_per_language>{{
        {"검색광고 틈새 키워드",
         "지역 × 서비스 × 수식어",
         {{
             {"지역", "서울\n경기\n인천\n부산\n대구\n대전\n광주\n울산", false},
             {"서비스", "인테리어\n리모델링\n도배\n욕실 리모델링\n주방 인테리어", false},
             {"수식어", "업체\n추천\n비용\n견적\n잘하는 곳", true},
         }},
         0},
        {"쇼핑몰 상품 키워드",
         "브랜드 × 제품 × 속성",
         {{
             {"브랜드", "나이키\n아디다스\n뉴발란스", false},
             {"제품", "운동화\n런닝화\n스니커즈", false},
             {"속성", "남성\n여성\n신상\n할인\n인기", false},
         }},
         0},
        {"SEO 글 제목",
         "주제 × 방법 × 대상",
         {{
             {"주제", "다이어트\n운동\n헬스", false},
             {"방법", "방법\n루틴\n식단\n추천\n효과", false},
             {"대상", "초보\n직장인\n여성\n남성", false},
         }},
         0},
        {"AI 프롬프트 변형",
         "역할 × 톤 × 작업",
         {{
             {"역할", "마케터로서\n카피라이터로서\n데이터분석가로서", false},
             {"톤", "전문적인 톤으로\n친근한 톤으로\n설득력 있게", false},
             {"작업", "블로그 글을 써줘\n광고 문구를 만들어줘\n보고서를 정리해줘", false},
         }},
         0},
    }},
    // English
    std::array<Example, examples_per_language>{{
        {"Local search ad keywords",
         "City × Service × Modifier",
         {{
             {"City", "New York\nLos Angeles\nChicago\nHouston\nPhoenix\nSeattle\nDenver\nBoston", false},
             {"Service", "plumber\nelectrician\nroof repair\nHVAC repair\nhome remodeling", false},
             {"Modifier", "near me\ncost\nbest\nreviews\n24 hour", true},
         }},
         0},
        {"Online store product keywords",
         "Brand × Product × Attribute",
         {{
             {"Brand", "Nike\nAdidas\nNew Balance", false},
             {"Product", "running shoes\nsneakers\ntrail shoes", false},
             {"Attribute", "for men\nfor women\nsale\nnew arrivals\nbest seller", false},
         }},
         0},
        {"Blog post titles (SEO)",
         "Topic × Angle × Audience",
         {{
             {"Topic", "keto diet\nhome workout\nmeal prep", false},
             {"Angle", "tips\nplan\nmistakes to avoid\nideas\nguide", false},
             {"Audience", "for beginners\nfor busy people\nfor women\nfor men", false},
         }},
         0},
        {"AI prompt variations",
         "Role × Tone × Task",
         {{
             {"Role", "As a marketer,\nAs a copywriter,\nAs a data analyst,", false},
             {"Tone", "in a professional tone,\nin a friendly tone,\npersuasively,", false},
             {"Task", "write a blog post\ncreate ad copy\nsummarize this report", false},
         }},
         0},
    }},
    // Japanese
    std::array<Example, examples_per_language>{{
        {"リスティング広告のキーワード",
         "地域 × サービス × 修飾語",
         {{
             {"地域", "東京\n大阪\n名古屋\n横浜\n福岡\n札幌\n神戸\n京都", false},
             {"サービス", "リフォーム\n外壁塗装\n水回り修理\nクロス張替え\n内装工事", false},
             {"修飾語", "業者\nおすすめ\n費用\n見積もり\n口コミ", true},
         }},
         0},
        {"ネットショップの商品キーワード",
         "ブランド × 商品 × 属性",
         {{
             {"ブランド", "ナイキ\nアディダス\nニューバランス", false},
             {"商品", "ランニングシューズ\nスニーカー\nウォーキングシューズ", false},
             {"属性", "メンズ\nレディース\n新作\nセール\n人気", false},
         }},
         0},
        {"ブログ記事タイトル (SEO)",
         "テーマ × 方法 × 対象",
         {{
             {"テーマ", "ダイエット\n筋トレ\n作り置き", false},
             {"方法", "方法\nコツ\nメニュー\nおすすめ\n効果", false},
             {"対象", "初心者\n社会人\n女性\n男性", false},
         }},
         0},
        {"AIプロンプトのバリエーション",
         "役割 × トーン × 作業",
         {{
             {"役割", "マーケターとして\nコピーライターとして\nデータアナリストとして", false},
             {"トーン", "丁寧な口調で\n親しみやすい口調で\n説得力のある文章で", false},
             {"作業", "ブログ記事を書いて\n広告コピーを作って\nレポートをまとめて", false},
         }},
         0},
    }},
    // Chinese
    std::array<Example, examples_per_language>{{
        {"搜索广告关键词",
         "地区 × 服务 × 修饰词",
         {{
             {"地区", "北京\n上海\n广州\n深圳\n杭州\n成都\n南京\n武汉", false},
             {"服务", "装修\n全屋定制\n卫生间翻新\n墙面翻新\n旧房改造", false},
             {"修饰词", "公司\n推荐\n价格\n报价\n口碑", true},
         }},
         1},
        {"网店商品关键词",
         "品牌 × 商品 × 属性",
         {{
             {"品牌", "耐克\n阿迪达斯\n新百伦", false},
             {"商品", "跑步鞋\n运动鞋\n休闲鞋", false},
             {"属性", "男款\n女款\n新款\n特价\n热卖", false},
         }},
         1},
        {"博客文章标题 (SEO)",
         "对象 × 主题 × 方法",
         {{
             {"对象", "新手\n上班族\n女生\n男生", false},
             {"主题", "减肥\n健身\n备餐", false},
             {"方法", "方法\n技巧\n食谱\n推荐\n效果", false},
         }},
         1},
        {"AI 提示词变体",
         "角色 × 语气 × 任务",
         {{
             {"角色", "作为营销人员，\n作为文案写手，\n作为数据分析师，", false},
             {"语气", "用专业的语气\n用亲切的语气\n用有说服力的方式", false},
             {"任务", "写一篇博客文章\n写广告文案\n整理一份报告", false},
         }},
         1},
    }},
}};

// The span refers to the static table itself, so it stays valid for the whole run and nothing is
// copied. Its length is part of its type, so a row of another size would not convert.
std::span<const Example, examples_per_language> examples_of(Language language) {
    const auto column = static_cast<std::size_t>(language);
    // The index is unsigned, so one comparison covers both ends: a value of 4 fails it, and so
    // would a negative one, which wraps to a huge number. Either falls back to row 0.
    return EXAMPLES[column < EXAMPLES.size() ? column : 0];
}

// The index counts within the current language, so the same index gives another example once the
// language changes. The pointer leads into the static table: it outlives a language change and
// must not be freed.
const Example* find_example(std::size_t index) {
    // Tested first because the span's operator[] does no range check of its own: 0 to 3 pass, 4
    // and above give nullptr.
    if (index >= examples_per_language) return nullptr;
    return &examples_of(current_language())[index];
}

Work work_from_example(const Example& example) {
    Work work;
    work.version = 4;
    work.name = std::string(example.name);
    // Set before the first `add_group`, so that the three groups get the ids 1 to 3.
    work.next_id = 1;
    // The pattern is in place, still without tokens, before any group is added; nothing further
    // down in this function fills it.
    work.patterns.push_back(Pattern{.auto_ = true, .tokens = {}});
    // The reset has to precede the three assignments below, or it would wipe them. De-duplication
    // and sorting are set outright, so an example does not depend on their defaults.
    work.options = Options{};
    work.options.separator = example.separator;
    work.options.dedup = true;
    work.options.sort = false;
    for (const ExampleGroup& group : example.groups) {
        // The table holds views of literals, so name and words are copied into strings for the
        // work.
        add_group(work, std::string(group.name), std::string(group.words));
        // `add_group` is not given the flag, so it is set afterwards on the last group. This
        // relies on `add_group` appending at the end: for the first English example the third pass
        // marks "Modifier", and an insertion elsewhere would mark the wrong group.
        work.groups.back().optional = group.optional;
    }
    return work;
}

}  // namespace tvl
