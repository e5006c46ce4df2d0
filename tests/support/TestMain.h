#pragma once

#include "app/Resources.h"

#include <QTest>

#ifdef KESTRANE_CORE_TEST
#include <QCoreApplication>
// The tests of the GUI-free core: no widgets, no display.
#define KESTRANE_TEST_APPLICATION(argc, argv) QCoreApplication application(argc, argv)
#else
#include <QApplication>
// Widget tests run under the virtual X server that scripts/test starts.
#define KESTRANE_TEST_APPLICATION(argc, argv)                                                                \
    QApplication application(argc, argv);                                                                    \
    application.setAttribute(Qt::AA_Use96Dpi, true)
#endif

// The main of every test executable: the application object, the compiled-in resources, then
// the test object.
#define KESTRANE_TEST_MAIN(TestObject)                                                                       \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        KESTRANE_TEST_APPLICATION(argc, argv);                                                               \
        Resources::initialize();                                                                             \
        TestObject test;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
