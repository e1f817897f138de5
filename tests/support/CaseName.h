#pragma once

#include <gtest/gtest.h>

#include <string>

namespace vorella::testing {

/// Names each row of a table of cases by its `name` field, so that the test
/// reads "Suite/Test.Name/RowName" in gtest and ctest: the last argument of
/// INSTANTIATE_TEST_SUITE_P. A row's name is letters, digits and underscores,
/// unique within its table.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace vorella::testing
