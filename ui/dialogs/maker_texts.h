// The maker's web addresses and the Korean keys of the about dialog's maker texts, for QML, which
// cannot read the C++ constants of core/maker.h itself. QML translates the keys with qsTr, so the
// texts follow the language like every other label.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace tvl {

class MakerTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Maker)
    QML_SINGLETON
    Q_PROPERTY(QString site_url READ site_url CONSTANT)
    Q_PROPERTY(QString program_page_url READ program_page_url CONSTANT)
    Q_PROPERTY(QString maker_line READ maker_line CONSTANT)
    Q_PROPERTY(QString site_link_label READ site_link_label CONSTANT)
    Q_PROPERTY(QString credit READ credit CONSTANT)

public:
    using QObject::QObject;

    static QString site_url();
    static QString program_page_url();
    static QString maker_line();
    static QString site_link_label();
    static QString credit();
};

}  // namespace tvl
