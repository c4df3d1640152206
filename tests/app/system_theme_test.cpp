// "Follow the system": the theme setting's rule, and the desktop's light/dark preference read from a
// settings portal on a private session bus.
#include <QDBusConnection>
#include <QDBusVariant>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include "app/system_theme.h"

namespace {

// Stands in for the desktop portal: answers Read with the colour scheme it was given.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 0;
    // Puts the value inside a second D-Bus variant; the_portal_decides expects the same answer for
    // either form.
    bool double_wrap = false;
public slots:
    Q_SCRIPTABLE QDBusVariant Read(const QString& name_space, const QString& key) {
        if (name_space != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant());
        // fromValue keeps the type uint, so the number goes out as an unsigned 32-bit D-Bus value.
        const QVariant value = QVariant::fromValue(scheme);
        return double_wrap ? QDBusVariant(QVariant::fromValue(QDBusVariant(value))) : QDBusVariant(value);
    }
};

}  // namespace

// Qt Test runs initTestCase first and cleanupTestCase last, wherever they are declared. The tests
// between share the bus, thread and portal set up there.
class SystemThemeTest : public QObject {
    Q_OBJECT
    QProcess bus_;
    QThread server_thread_;
    FakePortal* portal_ = nullptr;

private slots:
    void the_setting_decides_and_asks_the_desktop_only_when_following() {
        struct Case {
            std::uint32_t setting;
            bool desktop;
            bool dark;
            int asked;
        };
        // 0 follows; a value of a later version acts like 0.
        const Case cases[] = {
            {1, true, false, 0}, {2, false, true, 0}, {0, true, true, 1}, {0, false, false, 1}, {7, true, true, 1}};
        // Setting 1 gives light and 2 dark without a lookup; 0 and 7 take the desktop's answer,
        // asking once.
        for (const Case& c : cases) {
            int asked = 0;
            QCOMPARE(tvl::theme_is_dark(c.setting,
                                        [&] {
                                            ++asked;
                                            return c.desktop;
                                        }),
                     c.dark);
            QCOMPARE(asked, c.asked);
        }
    }

    void initTestCase() {
        // --nofork keeps the daemon our child process, so kill() ends it; --print-address writes
        // the line read below.
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // A skip in initTestCase skips the whole class, the setting's test too; cleanupTestCase
        // still runs, with portal_ still null.
        if (!bus_.waitForStarted(5000) || !bus_.waitForReadyRead(5000)) QSKIP("no dbus-daemon on this machine");
        const QByteArray address = bus_.readLine().trimmed();
        // Must come before the first lookup: Qt keeps the session bus connection it first opened.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // The portal answers from its own thread: the lookup blocks the thread that asks.
        server_thread_.start();
        portal_ = new FakePortal;
        // Qt runs exported slots in the object's thread; without the move the call would wait for
        // the very thread that is blocked asking.
        portal_->moveToThread(&server_thread_);
        QDBusConnection server = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("portal"));
        QVERIFY(server.isConnected());
        QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal_,
                                      QDBusConnection::ExportScriptableSlots));
        QVERIFY(server.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        // The thread must have ended before portal_, which lives in it, may be deleted from here.
        server_thread_.quit();
        server_thread_.wait();
        delete portal_;
        bus_.kill();
        bus_.waitForFinished();
    }

    void the_portal_decides() {
        struct Case {
            uint scheme;
            bool double_wrap;
            std::optional<bool> dark;
        };
        const Case cases[] = {{1, false, true}, {2, false, false}, {0, false, std::nullopt},
                              {1, true, true},  {2, true, false},  {7, false, std::nullopt}};
        // 1 gives dark and 2 light, wrapped once or twice; 0 and 7 give no answer rather than
        // light.
        for (const Case& c : cases) {
            portal_->scheme = c.scheme;
            portal_->double_wrap = c.double_wrap;
            QCOMPARE(tvl::portal_prefers_dark(), c.dark);
        }
    }
};

QTEST_GUILESS_MAIN(SystemThemeTest)
#include "system_theme_test.moc"
