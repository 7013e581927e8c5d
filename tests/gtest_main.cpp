// The main of every GoogleTest program. A program whose run cases were all skipped, with no
// failure, exits with 77, which CTest reports as skipped; one that skipped some of its cases
// passes, and GoogleTest's own summary lists the skipped ones by name.
#include <gtest/gtest.h>

namespace {

constexpr int skipped_status = 77;

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    if (status == 0 && unit.failed_test_count() == 0 && unit.successful_test_count() == 0)
        return skipped_status;
    return status;
}
