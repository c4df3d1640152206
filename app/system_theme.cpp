#include "app/system_theme.h"

#if defined(Q_OS_LINUX) || defined(__linux__)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>
#endif

#include "platform/desktop_theme.h"

namespace tvl {

bool theme_is_dark(std::uint32_t theme_setting, const std::function<bool()>& ask_desktop) {
    if (theme_setting == 1) return false;
    if (theme_setting == 2) return true;
    return ask_desktop();
}

bool desktop_prefers_dark() {
    if (const auto portal = portal_prefers_dark()) return *portal;
    return system_prefers_dark_theme();
}

std::optional<bool> portal_prefers_dark() {
#if defined(Q_OS_LINUX) || defined(__linux__)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // The theme poll runs on the UI thread: a portal that does not answer quickly counts as absent.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 250);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    // The value arrives as a variant, in some portal versions wrapped in a second variant.
    QVariant value = reply.arguments().constFirst();
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok) return std::nullopt;
    if (scheme == 1) return true;
    if (scheme == 2) return false;
    return std::nullopt;
#else
    return std::nullopt;
#endif
}

}  // namespace tvl
