/*
 * Checks integertext::Parse against a table of texts with the integer each should give or none,
 * and checks that Format writes plain decimal that Parse reads back to the same number.
 */
#include <gtest/gtest.h>

#include <climits>

#include "IntegerText.h"

namespace {

TEST(IntegerTextTest, Parse) {
    struct Case {
        const char* Text;
        std::optional<std::int32_t> Expected;
    };
    // Per these cases, spaces may lead but nothing may trail, a sign goes only before decimal
    // digits, and hex after "$", "0x" or "x" fills 32 bits, so "$FFFFFFFF" gives -1. Leading zeros
    // never count toward overflow, so "$000000000001" is 1.
    const Case Cases[] = {
        {"12", 12},
        {" 12", 12},
        {"   -12", -12},
        {"+12", 12},
        {"007", 7},
        {"0", 0},
        {"-0", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"00000000002147483647", INT_MAX},
        {"$1F", 31},
        {"$1f", 31},
        {"0x1f", 31},
        {"0X1F", 31},
        {"x1F", 31},
        {"X1F", 31},
        {"$FFFFFFFF", -1},
        {"$80000000", INT_MIN},
        {"$000000000001", 1},
        {"-1", -1},
        // Not integers.
        {"", std::nullopt},
        {" ", std::nullopt},
        {"12 ", std::nullopt},
        {"\t12", std::nullopt},
        {"1 2", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$100000000", std::nullopt},
        {"-$1F", std::nullopt},
        {"+$1F", std::nullopt},
        {"-0x1F", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"$1G", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"--1", std::nullopt},
        {"1e3", std::nullopt},
        {"abc", std::nullopt},
        {"\x82\x50", std::nullopt},  // full-width digit 1
    };
    // Parse gives an optional, so the cases with no integer expect std::nullopt rather than a
    // value such as 0 or -1.
    for (const Case& C : Cases)
        EXPECT_EQ(integertext::Parse(C.Text), C.Expected) << '"' << C.Text << '"';
}

TEST(IntegerTextTest, FormatIsPlainDecimal) {
    const std::pair<std::int32_t, const char*> Cases[] = {{0, "0"},
                                                          {7, "7"},
                                                          {-1, "-1"},
                                                          {465, "465"},
                                                          {INT_MAX, "2147483647"},
                                                          {INT_MIN, "-2147483648"}};
    for (const auto& [N, Expected] : Cases) {
        EXPECT_EQ(integertext::Format(N), Expected) << N;
        // INT_MIN's text "-2147483648" has to read back too, though its magnitude alone is above
        // INT_MAX.
        EXPECT_EQ(integertext::Parse(integertext::Format(N)), N) << N;
    }
}

}  // namespace
