// The main() of a folder's test executable: the first argument names the test
// (a tst_<name>.cpp of the folder); the rest goes to QTest as usual.
#include "testregistry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace testrunner
{
namespace
{
std::map<std::string, TestMain>& registry()
{
    static std::map<std::string, TestMain> tests;
    return tests;
}

std::string testName(const char* sourceFile)
{
    std::string name(sourceFile);
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.rfind("tst_", 0) == 0)
        name.erase(0, 4);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}
} // namespace

bool registerTest(const char* sourceFile, TestMain main)
{
    const bool added = registry().emplace(testName(sourceFile), main).second;
    if (!added)
        std::fprintf(stderr, "two test files named %s\n", sourceFile);
    return added;
}
} // namespace testrunner

int main(int argc, char* argv[])
{
    const auto& tests = testrunner::registry();
    const auto test = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (test == tests.end()) {
        std::fprintf(stderr, "usage: %s TEST [QTest arguments]\ntests:", argv[0]);
        for (const auto& [name, main] : tests)
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // QTest reads its options from argv[1] on: the test's name is dropped.
    // The program name stays what a test of its own would have had
    // (test_<folder>_<name>), so that each test keeps its own application name
    // and with it its own settings and data folders when tests run in parallel.
    std::string program = std::string(argv[0]) + "_" + test->first;
    argv[1] = program.data();
    // Line locks in a folder of this test's own (programs it starts share it):
    // tests that run at once may name the same device.
    std::string lockFolder;
    if (!std::getenv("DOVRA_LOCK_DIR")) {
        char folder[] = "/tmp/dovra-test-locks-XXXXXX";
        if (mkdtemp(folder)) {
            lockFolder = folder;
            setenv("DOVRA_LOCK_DIR", folder, 1);
        }
    }
    const int result = test->second(argc - 1, argv + 1);
    if (!lockFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(lockFolder, ignored);
    }
    return result;
}
