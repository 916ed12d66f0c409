#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// The name a table row gives its test: the row's own name, every character
// GoogleTest does not take in a test name made '_'. For
// INSTANTIATE_TEST_SUITE_P over rows that have a `name`.
struct RowName {
    template <typename Row> std::string operator()(const testing::TestParamInfo<Row> &info) const
    {
        std::string name = info.param.name;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    }
};
