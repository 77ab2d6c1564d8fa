// Shared main of the test programs.
#include <gtest/gtest.h>

#include <cstdio>

namespace
{
// CTest runs one process per suite; a suite whose every test skipped reports itself as skipped
// through this line (a run with any failure or pass never prints it).
class AllSkippedMarker : public testing::EmptyTestEventListener
{
    void OnTestProgramEnd(const testing::UnitTest& unitTest) override
    {
        if (unitTest.skipped_test_count() > 0 && unitTest.successful_test_count() == 0 &&
            unitTest.failed_test_count() == 0)
        {
            std::printf("[ every test skipped ]\n");
            std::fflush(stdout);
        }
    }
};
}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new AllSkippedMarker);
    return RUN_ALL_TESTS();
}
