// The window's interface object as QML and the controller see it.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "app/application.h"
#include "app/main_window.h"
#include "core/translations.h"

using tvl::MainWindow;

// These tests treat the window as QML does, through its meta-object: properties and callbacks are
// looked up by name, and a callback's work is done by whatever handler is installed for it. Most
// need only a bare MainWindow; the last one starts a whole Application and loads QML against it.
// The current language is global, so tests that depend on it set it before they construct the
// window.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void every_property_reads_writes_and_notifies() {
        MainWindow window;
        const QMetaObject* meta = window.metaObject();
        // QML binds by these names at run time, so a renamed property would pass the C++ build and
        // fail only when the window is loaded. Here indexOfProperty() returns -1 for it and the
        // test names it.
        const char* names[] = {"work_name",
                               "modified",
                               "separator",
                               "custom_separator",
                               "prefix",
                               "suffix",
                               "dedup",
                               "sort",
                               "min_len",
                               "max_len",
                               "include_words",
                               "exclude_words",
                               "search_text",
                               "theme",
                               "language_choice",
                               "autosave",
                               "crlf",
                               "csv_bom",
                               "ui_font",
                               "version",
                               "busy",
                               "result_count_text",
                               "summary_text",
                               "stats_text",
                               "error_text",
                               "no_keywords",
                               "excluded_count",
                               "autosave_text",
                               "toast_text",
                               "toast_action_text",
                               "toast_visible",
                               "accent",
                               "color_scheme"};
        for (const char* name : names) {
            const int index = meta->indexOfProperty(name);
            QVERIFY2(index >= 0, name);
            const QMetaProperty property = meta->property(index);
            // QML needs the notify signal to refresh its bindings; without one a binding would
            // keep its first value.
            QVERIFY2(property.isWritable() && property.hasNotifySignal(), name);
            const QVariant before = property.read(&window);
            QVariant changed;
            // The new value must differ from the old one whatever the type, or no signal would be
            // due: false becomes true, 0 becomes 3, and the text "0" becomes "0x". The object
            // stores numbers as given, with no range check, so the same value is read back.
            switch (before.typeId()) {
                case QMetaType::Bool: changed = !before.toBool(); break;
                case QMetaType::Int: changed = before.toInt() + 3; break;
                default: changed = before.toString() + QStringLiteral("x"); break;
            }
            // The spy takes the signal from the meta-object, which lets one loop serve all
            // properties. It has to be attached before the write.
            QSignalSpy spy(&window, property.notifySignal());
            QVERIFY2(property.write(&window, changed), name);
            QCOMPARE(property.read(&window), changed);
            QCOMPARE(spy.count(), 1);
            // A second signal here could make two bindings that write to each other run in
            // circles.
            property.write(&window, changed);  // the same value again: no notification
            QCOMPARE(spy.count(), 1);
        }
        // The list models are handed out as object pointers. An unknown name yields an invalid
        // property, whose value converts to a null pointer, so this one check covers a missing
        // name and a missing model.
        for (const char* model : {"groups", "patterns", "results", "examples"})
            QVERIFY2(meta->property(meta->indexOfProperty(model)).read(&window).value<QObject*>(), model);
    }

    void construction_values() {
        // Set before the window is made, because its default work name is taken in the language
        // current at that moment, and another test may have left a different one.
        tvl::set_current_language(tvl::Language::korean);
        MainWindow window;
        QCOMPARE(window.work_name(), QStringLiteral("새 작업"));
        QCOMPARE(window.result_count_text(), QStringLiteral("0"));
        QCOMPARE(window.version(), QStringLiteral("4.0.0"));
        QVERIFY(window.dedup() && window.autosave() && window.crlf() && window.csv_bom() && window.no_keywords());
        QVERIFY(!window.sort() && !window.busy() && !window.toast_visible() && !window.modified());
    }

    void work_name_default_follows_language_until_written() {
        tvl::set_current_language(tvl::Language::english);
        MainWindow window;
        QCOMPARE(window.work_name(), QString::fromUtf8(tvl::tr("새 작업")));
        QSignalSpy spy(&window, &MainWindow::work_name_changed);
        tvl::set_current_language(tvl::Language::japanese);
        // The default name is renewed by this call, which must signal the change once so that
        // bindings show the new text.
        window.retranslate_defaults();
        QCOMPARE(spy.count(), 1);
        // tr_in() names its language, so the expected text does not depend on the global setting
        // under test.
        QCOMPARE(window.work_name(), QString::fromUtf8(tvl::tr_in(tvl::Language::japanese, "새 작업")));
        // A name that was written is no longer a default, so the next retranslation leaves it
        // alone even though the language changes.
        window.set_work_name(QStringLiteral("Mine"));
        tvl::set_current_language(tvl::Language::english);
        window.retranslate_defaults();
        QCOMPARE(window.work_name(), QStringLiteral("Mine"));
        // Puts the global language back for the tests that follow.
        tvl::set_current_language(tvl::Language::korean);
    }

    void callbacks_run_their_handler_and_nothing_without_one() {
        MainWindow window;
        window.start_new_work();  // no handler: nothing happens
        window.rename_group(3, QStringLiteral("x"));

        std::vector<QString> calls;
        // A callback passes its arguments on to the handler installed under the same name. Both
        // lambdas write to one list, so the order of the calls is checked as well.
        window.handlers().rename_group.install(
            [&](int id, QString name) { calls.push_back(QString::number(id) + name); });
        window.handlers().edit_pattern_token.install(
            [&](int p, int t, int a) { calls.push_back(QStringLiteral("%1/%2/%3").arg(p).arg(t).arg(a)); });
        // invokeMethod() finds the method by name and argument types, and returns false if none
        // fits.
        QVERIFY(QMetaObject::invokeMethod(&window, "rename_group", Q_ARG(int, 7), Q_ARG(QString, "abc")));
        QVERIFY(QMetaObject::invokeMethod(&window, "edit_pattern_token", Q_ARG(int, 1), Q_ARG(int, 2), Q_ARG(int, 0)));
        // The three numbers differ, so swapped arguments would show: pattern 1, token 2 and action
        // 0 must arrive as "1/2/0".
        QCOMPARE(calls, (std::vector<QString>{"7abc", "1/2/0"}));
    }

    void a_handler_is_not_reentered_by_its_own_callback() {
        MainWindow window;
        int runs = 0;
        // The handler calls the very callback that runs it. The inner call must be dropped, or the
        // two would call each other until the stack ran out.
        window.handlers().recompute.install([&] {
            ++runs;
            window.recompute();
        });
        window.recompute();
        QCOMPARE(runs, 1);
        // The block ends when the handler returns, so a later call from outside runs it again and
        // the count goes from 1 to 2.
        window.recompute();
        QCOMPARE(runs, 2);
    }

    void every_callback_is_invokable_from_qml() {
        // indexOfMethod() compares normalized signatures, so these are written without spaces,
        // parameter names or const references. A changed parameter type makes the lookup fail just
        // as a changed name does.
        const char* signatures[] = {"open_example(int)",
                                    "restore_excluded()",
                                    "copy_results(int)",
                                    "exclude_keyword(int)",
                                    "export_results_as(int)",
                                    "append_group()",
                                    "clear_group(int)",
                                    "delete_group(int)",
                                    "rename_group(int,QString)",
                                    "group_text_changed(int,int,int,QString,int,int)",
                                    "undo_in_group(int)",
                                    "tidy_group(int)",
                                    "toggle_group_optional(int)",
                                    "import_keyword_file()",
                                    "start_new_work()",
                                    "open_url(QString)",
                                    "open_work()",
                                    "options_changed()",
                                    "paste_as_new_group()",
                                    "add_pattern()",
                                    "add_group_to_pattern(int,int)",
                                    "add_text_to_pattern(int,QString)",
                                    "make_all_orders()",
                                    "delete_pattern(int)",
                                    "edit_pattern_token(int,int,int)",
                                    "recompute()",
                                    "save_results()",
                                    "save_work()",
                                    "search_changed(QString)",
                                    "settings_changed()",
                                    "toast_action_clicked()",
                                    "work_name_edited(QString)",
                                    "copy_keyword_checked(int,QString)",
                                    "exclude_keyword_checked(int,QString)"};
        const QMetaObject* meta = &MainWindow::staticMetaObject;
        // The static meta-object is enough for the lookup, so no window is constructed and no
        // callback runs.
        for (const char* signature : signatures) QVERIFY2(meta->indexOfMethod(signature) >= 0, signature);
    }

    void qml_reaches_the_interface_as_the_app_singleton() {
        // Keeps the user's own settings out of the test. Declared before the application, so the
        // directory is removed only after the application is gone.
        QTemporaryDir settings;
        tvl::ApplicationOptions options;
        options.settings_dir = settings.path();
        // The application's own window is not loaded; the small component below takes its place.
        options.load_window = false;
        tvl::Application app(options);
        QVERIFY(app.start());
        app.app().set_work_name(QStringLiteral("Shown"));

        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The bindings read a plain property and a model's count through the singleton. edit()
        // writes the name first and then reports it, so the argument read back from App.work_name
        // is already "Typed".
        component.setData(R"(
            import QtQml
            import Tavolin.Backend
            QtObject {
                property string name: App.work_name
                property int groupCount: App.groups.count
                function edit() { App.work_name = "Typed"; App.work_name_edited(App.work_name) }
            })",
                          QUrl());
        // create() returns null when the QML has an error, for example an unknown import, and
        // errorString() then tells why. The caller owns the object, which is destroyed before the
        // engine because it is declared later.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("name").toString(), QStringLiteral("Shown"));
        QCOMPARE(object->property("groupCount").toInt(), app.app().groups().count());

        QString edited;
        // Installed on the same interface object that QML reaches, so receiving "Typed" proves
        // that both sides share it.
        app.app().handlers().work_name_edited.install([&](QString name) { edited = name; });
        QMetaObject::invokeMethod(object.get(), "edit");
        QCOMPARE(edited, QStringLiteral("Typed"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
