#include <QtQml/qqmlextensionplugin.h>

#include "app/startup.h"

Q_IMPORT_QML_PLUGIN(TavolinPlugin)

int main(int argc, char** argv) { return tvl::run_application(argc, argv); }
