/*
 * Pins the names BankNames gives synth bank numbers in their short, long capital and long
 * mixed-case forms, for every flag combination, and checks that FormatBankSmall gives the short
 * form.
 */
#include "engine/BankNames.h"

#include <gtest/gtest.h>

namespace
{
// One row per bank number with its expected short, long capital and long mixed-case names.
struct BankNameCase
{
    int bank;
    const char* shortForm;
    const char* longCapitals;
    const char* longMixed;
};

// Lets gtest print a failing case as its bank number rather than as raw bytes.
void PrintTo (const BankNameCase& c, std::ostream* os)
{
    *os << "bank " << c.bank;
}

class BankNameCases : public ::testing::TestWithParam<BankNameCase>
{
};
} // namespace

TEST_P (BankNameCases, EveryFlagCombination)
{
    const auto& c = GetParam();

    EXPECT_EQ (BankNames::BankName (c.bank, false, false), c.shortForm);
    EXPECT_EQ (BankNames::BankName (c.bank, false, true), c.shortForm);   // capitals only matter long
    EXPECT_EQ (BankNames::BankName (c.bank, true, true), c.longCapitals);
    EXPECT_EQ (BankNames::BankName (c.bank, true, false), c.longMixed);
    EXPECT_EQ (BankNames::FormatBankSmall (c.bank), c.shortForm);
}

// Banks 0 to 15 are User and 16 to 31 Factory, numbered 1 to 9 then A to G; e.g. bank 25 is 25 -
// 16 = 9, the tenth, so F-A. Negative banks keep counting down (bank -2 gives U--1), and 32 or
// more give empty names.
INSTANTIATE_TEST_SUITE_P (Banks, BankNameCases,
                          ::testing::Values (BankNameCase { -2, "U--1", "USER -1", "User -1" },
                                             BankNameCase { -1, "U-0", "USER 0", "User 0" },
                                             BankNameCase { 0, "U-1", "USER 1", "User 1" },
                                             BankNameCase { 8, "U-9", "USER 9", "User 9" },
                                             BankNameCase { 9, "U-A", "USER A", "User A" },
                                             BankNameCase { 15, "U-G", "USER G", "User G" },
                                             BankNameCase { 16, "F-1", "FACTORY 1", "Factory 1" },
                                             BankNameCase { 24, "F-9", "FACTORY 9", "Factory 9" },
                                             BankNameCase { 25, "F-A", "FACTORY A", "Factory A" },
                                             BankNameCase { 31, "F-G", "FACTORY G", "Factory G" },
                                             BankNameCase { 32, "", "", "" },
                                             BankNameCase { 1000, "", "", "" }),
                          [] (const auto& info)
                          {
                              const int bank = info.param.bank;
                              // gtest names may hold only letters, digits and underscores, so a
                              // negative bank is named minus and its magnitude, e.g. minus2.
                              return bank < 0 ? "minus" + std::to_string (-bank) : std::to_string (bank);
                          });

TEST (BankNames, TheThirtyTwoSynthBanksInOrder)
{
    juce::StringArray names;

    for (int bank = 0; bank < 32; ++bank)
        names.add (BankNames::BankName (bank, true, false));

    EXPECT_EQ (names.joinIntoString (","),
               "User 1,User 2,User 3,User 4,User 5,User 6,User 7,User 8,User 9,User A,User B,User C,User D,User E,User F,User G,"
               "Factory 1,Factory 2,Factory 3,Factory 4,Factory 5,Factory 6,Factory 7,Factory 8,Factory 9,"
               "Factory A,Factory B,Factory C,Factory D,Factory E,Factory F,Factory G");
}
