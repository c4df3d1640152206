/*
 * Hands the command line and a self-test hook to run_application, whose result becomes the exit
 * code.
 */
#include <QtQml/qqmlextensionplugin.h>

#include "app/startup.h"
#include "selftest/self_test.h"

// A statically linked QML plugin needs this import to be registered at start.
Q_IMPORT_QML_PLUGIN(TavolinPlugin)

int main(int argc, char** argv) { return tvl::run_application(argc, argv, &tvl::make_self_test); }
