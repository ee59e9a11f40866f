#pragma once
// Every test file of a folder is linked into one executable per folder: its
// QTEST_*MAIN macro registers the test under the file's name (tst_<name>.cpp)
// instead of defining main(). `test_<folder> <name> [QTest arguments]` runs one.
#include <QtTest/qtest.h>

namespace testrunner {
using TestMain = int (*)(int argc, char* argv[]);
bool registerTest(const char* sourceFile, TestMain main);
} // namespace testrunner

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                       \
    static int testrunner_main(int argc, char* argv[])                                           \
    {                                                                                            \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                       \
        __VA_ARGS__                                                                              \
        TestObject tc;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                               \
        return QTest::qExec(&tc, argc, argv);                                                    \
    }                                                                                            \
    [[maybe_unused]] static const bool testrunner_registered =                                   \
        testrunner::registerTest(__FILE__, &testrunner_main);
