// The colour table and palettes: every pair follows the scheme, accents, palette look-ups and
// the colour operations the components rely on.
#include <QColor>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/globals/bundled_fonts.h"
#include "ui/globals/style_palette.h"
#include "ui/globals/theme.h"
#include "ui/globals/theme_colors.h"

using tvl::StylePalette;
using tvl::Theme;

namespace {
// Goes through fromRgba because the QColor(QRgb) constructor drops the alpha byte: 0xA6000000
// would become opaque black instead of a translucent backdrop.
QColor rgba(QRgb v) { return QColor::fromRgba(v); }
}  // namespace

// Theme and StylePalette are process-wide singletons, so the tests share one state. A scheme is
// written to StylePalette and its effect is read back through Theme.
class ThemeTests : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so a scheme or
    // accent left by one row cannot reach the next. one_scheme_write_recolours_everything depends
    // on the light start.
    void init() {
        StylePalette::instance().set_color_scheme(StylePalette::light);
        Theme::instance().set_accent_index(0);
    }

    void pairs_follow_the_scheme_data() {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text_muted");
        QTest::addColumn<QColor>("backdrop");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << 1 << rgba(0xFF161719) << rgba(0xFFB0B4BC) << rgba(0xA6000000) << true;
        QTest::newRow("light") << 2 << rgba(0xFFF3F4F7) << rgba(0xFF586170) << rgba(0x590F172A) << false;
        // Scheme 0 is neither dark (1) nor light (2) and must give the same colours as the light
        // row.
        QTest::newRow("unknown reads light") << 0 << rgba(0xFFF3F4F7) << rgba(0xFF586170) << rgba(0x590F172A) << false;
    }
    void pairs_follow_the_scheme() {
        QFETCH(int, scheme);
        QFETCH(QColor, background);
        QFETCH(QColor, text_muted);
        QFETCH(QColor, backdrop);
        QFETCH(bool, dark);
        StylePalette::instance().set_color_scheme(scheme);
        const Theme& t = Theme::instance();
        QCOMPARE(t.dark(), dark);
        // Colours are compared as packed 8-bit ARGB values, because QColor's own equality also
        // looks at the colour model and the 16-bit components.
        QCOMPARE(t.window_background().rgba(), background.rgba());
        QCOMPARE(t.text_muted().rgba(), text_muted.rgba());
        QCOMPARE(t.backdrop().rgba(), backdrop.rgba());
    }

    void accent_and_soft_accent_data() {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("accent");
        QTest::addColumn<QColor>("soft");
        // The soft accent keeps the accent's red, green and blue and changes only the alpha: 0x2E
        // (46) in the dark scheme, 0x17 (23) in the light one.
        QTest::newRow("red dark") << 1 << 4 << rgba(0xFFFF6B78) << rgba(0x2EFF6B78);
        QTest::newRow("red light") << 2 << 4 << rgba(0xFFD7303F) << rgba(0x17D7303F);
        QTest::newRow("blue light") << 2 << 0 << rgba(0xFF3D63F5) << rgba(0x173D63F5);
        QTest::newRow("teal dark") << 1 << 5 << rgba(0xFF3CCAD4) << rgba(0x2E3CCAD4);
        // An index outside the accent table is neither clamped nor wrapped. The accent becomes
        // transparent black, and the soft accent still receives the scheme's alpha, hence
        // 0x2E000000 here and 0x17000000 for -1 in light.
        QTest::newRow("index 6 dark") << 1 << 6 << rgba(0x00000000) << rgba(0x2E000000);
        QTest::newRow("index -1 light") << 2 << -1 << rgba(0x00000000) << rgba(0x17000000);
    }
    void accent_and_soft_accent() {
        QFETCH(int, scheme);
        QFETCH(int, index);
        QFETCH(QColor, accent);
        QFETCH(QColor, soft);
        StylePalette::instance().set_color_scheme(scheme);
        Theme::instance().set_accent_index(index);
        QCOMPARE(Theme::instance().accent().rgba(), accent.rgba());
        QCOMPARE(Theme::instance().accent_soft().rgba(), soft.rgba());
    }

    void palettes_wrap_both_ways_data() {
        QTest::addColumn<bool>("group");
        QTest::addColumn<int>("i");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("group 0") << true << 0 << rgba(0xFFF2793C);
        // Group colours repeat every 10 in both directions: 10 and -10 land on slot 0, -1 on slot
        // 9 and 13 on slot 3.
        QTest::newRow("group 10") << true << 10 << rgba(0xFFF2793C);
        QTest::newRow("group -1") << true << -1 << rgba(0xFF7C8AA0);
        QTest::newRow("group -10") << true << -10 << rgba(0xFFF2793C);
        QTest::newRow("group 13") << true << 13 << rgba(0xFF3B82F6);
        // INT_MIN cannot be negated without overflow, so the index has to be wrapped by remainder:
        // -2147483648 % 10 is -8, and adding 10 gives slot 2.
        QTest::newRow("group INT_MIN") << true << INT_MIN << rgba(0xFF8B5CF6);
        // Rows 9 and -1 expect different colours, so the pattern palette does not share the group
        // palette's period of 10.
        QTest::newRow("pattern 9") << false << 9 << rgba(0xFFE84E8A);
        QTest::newRow("pattern -1") << false << -1 << rgba(0xFF64748B);
    }
    void palettes_wrap_both_ways() {
        QFETCH(bool, group);
        QFETCH(int, i);
        QFETCH(QColor, expected);
        const QColor got = group ? Theme::instance().group_color(i) : Theme::instance().pattern_color(i);
        QCOMPARE(got.rgba(), expected.rgba());
    }

    void one_scheme_write_recolours_everything() {
        // The spies start after init() has set the light scheme, so they count only the signals
        // caused below.
        QSignalSpy scheme(&Theme::instance(), &Theme::scheme_changed);
        QSignalSpy accent(&Theme::instance(), &Theme::accent_changed);
        QCOMPARE(Theme::instance().window_background().rgba(), rgba(0xFFF3F4F7).rgba());
        QCOMPARE(Theme::instance().accent_soft().alpha(), 23);
        StylePalette::instance().set_color_scheme(StylePalette::dark);
        QCOMPARE(scheme.count(), 1);
        // The accent index has not moved, yet accent_changed must fire: the accent colours depend
        // on the scheme, and whatever listens only to that signal would otherwise keep the light
        // ones.
        QCOMPARE(accent.count(), 1);
        QCOMPARE(Theme::instance().window_background().rgba(), rgba(0xFF161719).rgba());
        QCOMPARE(Theme::instance().accent_soft().alpha(), 46);
        StylePalette::instance().set_color_scheme(StylePalette::dark);  // no change, no signal
        QCOMPARE(scheme.count(), 1);
    }

    void colour_operations() {
        // The alpha is the fraction times 255, rounded to nearest: 0.45 × 255 = 114.75 gives 115,
        // and 0.6 × 255 gives 153. Fractions above 1 or below 0 are clamped to 255 and 0, and NaN
        // counts as 0.
        QCOMPARE(tvl::with_alpha(rgba(0xFF123456), 0.45).alpha(), 115);
        QCOMPARE(tvl::with_alpha(rgba(0xFF123456), 0.6).alpha(), 153);
        QCOMPARE(tvl::with_alpha(rgba(0xFF123456), 2.0).alpha(), 255);
        QCOMPARE(tvl::with_alpha(rgba(0xFF123456), -1.0).alpha(), 0);
        QCOMPARE(tvl::with_alpha(rgba(0xFF123456), std::nan("")).alpha(), 0);
        // 0.5 × 255 = 127.5: the half rounds down.
        QCOMPARE(tvl::with_alpha(rgba(0xFF123456), 0.5).alpha(), 127);
        const QColor hover = rgba(0xFFEAEDF2);
        // Darkening by 0.06 divides the HSV value by 1.06 and leaves the hue alone: the brightest
        // channel 0xF2 (242) drops to about 228.
        const QColor pressed = tvl::darker_by(hover, 0.06);
        QCOMPARE(pressed.alpha(), 255);
        // The tolerance is a little over one 8-bit step (1/255 is about 0.0039), which leaves room
        // for rounding in the colour conversion.
        QVERIFY(qAbs(pressed.valueF() - hover.valueF() / 1.06) < 0.005);
        QCOMPARE(pressed.hsvHue(), hover.hsvHue());
        // Darkening must carry the alpha through, so a half-transparent colour stays half
        // transparent.
        const QColor translucent = tvl::darker_by(rgba(0x80FF0000), 0.5);
        QCOMPARE(translucent.alpha(), 0x80);
    }

    void bundled_fonts_register_and_resolve() {
        QVERIFY(tvl::register_ui_fonts());
        QCOMPARE(tvl::resolve_ui_font_family(QStringLiteral("Pretendard Std")), QStringLiteral("Pretendard"));
        QCOMPARE(tvl::resolve_ui_font_family(QString()), QStringLiteral("Pretendard"));
        // A missing system font falls back, never to an unknown family.
        const QString japanese = tvl::resolve_ui_font_family(QStringLiteral("Yu Gothic UI"));
        // Only the existence of the family is checked, not its name, because the answer depends on
        // the fonts installed on the machine.
        QVERIFY(QFontDatabase::hasFamily(japanese));
        QVERIFY(QFontDatabase::hasFamily(tvl::resolve_ui_font_family(QStringLiteral("No Such Family 123"))));
    }

    // Covers two ways to fail: a readable file that holds no font, and a path with no file behind
    // it.
    void a_bad_font_file_warns_and_is_skipped() {
        QTemporaryDir dir;
        const QString junk = dir.filePath(QStringLiteral("junk.otf"));
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a font at all");
        // Closing flushes the bytes to disk before the registration reads the file.
        file.close();
        const QString missing = dir.filePath(QStringLiteral("missing.otf"));
        // Expected warnings must be announced before the call that emits them, and Qt Test fails
        // the test if one never comes. The second one proves that the loop goes on after the first
        // bad file.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("junk\\.otf could not be registered")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("missing\\.otf could not be registered")));
        QVERIFY(!tvl::register_font_files({junk, missing}));
        // The bundled family stays usable.
        QVERIFY(QFontDatabase::hasFamily(QStringLiteral("Pretendard")));
    }

    void font_size_helper_uses_the_screen_dpi() {
        const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        // Converts pixels to points, 72 to the inch: at 96 dpi, 12.5 becomes 9.375. The dpi is
        // read from the screen, so the test holds on other displays.
        QCOMPARE(Theme::instance().pt(12.5), 12.5 * 72.0 / dpi);
    }
};

// The generated main creates the application object first, which the font and screen look-ups
// need. The .moc include below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ThemeTests)
#include "theme_tests.moc"
