#pragma once

#include "app/ProcessExit.h"

#include <QtTest>

// QTEST_MAIN for a test whose process uses Qt's sound: once the test object and the application
// object are gone it ends as the recorder does, without static destructors (app/ProcessExit.h).
#define LUMIDRA_SOUND_TEST_MAIN(Application, TestObject)                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QTest::Internal::callInitMain<TestObject>();                                                                   \
        int status = 0;                                                                                                \
        {                                                                                                              \
            Application app(argc, argv);                                                                               \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                                                   \
            TestObject test;                                                                                           \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            status = QTest::qExec(&test, argc, argv);                                                                  \
        }                                                                                                              \
        ProcessExit::withoutStaticDestructors(status);                                                                 \
    }
