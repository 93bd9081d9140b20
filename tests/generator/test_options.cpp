#include "GeneratorOptions.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

using enum TBox;

// Writes down every change the model announces, in order.
class TRecorder : public TOptionsObserver {
public:
    explicit TRecorder(const TGeneratorOptions& options) : options_(options) {}
    void BoxChanged(TBox box) override
    {
        log.push_back(std::string(BoxName(box)) + (options_.Checked(box) ? " checked" : " unchecked") +
                      (options_.Enabled(box) ? "" : " disabled"));
    }
    void LengthChanged() override { log.push_back("length " + std::to_string(options_.Length())); }
    std::vector<std::string> log;

private:
    const TGeneratorOptions& options_;
};

// The state as the settings file would leave it with its defaults: digits and both Latin cases.
TGeneratorOptions LatinDefaults()
{
    TGeneratorOptions options;
    options.SetChecked(cb_Namber, true);
    options.SetChecked(cb_LatinAlf, true);
    options.SetChecked(cb_RusAlf, false);
    options.SetEnabled(cb_PropRus, false);
    options.SetEnabled(cb_StrochRus, false);
    return options;
}

}  // namespace

TEST(GeneratorOptions, DesignedStateIsAllUncheckedAllEnabledLengthTen)
{
    TGeneratorOptions options;
    for (std::size_t i = 0; i < BoxCount; ++i) {
        EXPECT_FALSE(options.Checked(static_cast<TBox>(i)));
        EXPECT_TRUE(options.Enabled(static_cast<TBox>(i)));
    }
    EXPECT_EQ(options.Length(), 10);
}

TEST(GeneratorOptions, CheckingRussianOverLatinRunsTheWorkedCascadeStepForStep)
{
    TGeneratorOptions options = LatinDefaults();
    TRecorder recorder(options);
    options.SetObserver(&recorder);
    options.SetChecked(cb_RusAlf, true);
    const std::vector<std::string> expected = {
        "cb_RusAlf checked",
        "cb_LatinAlf unchecked",
        "cb_PropLat checked disabled",
        "cb_StrochLat checked disabled",
        "cb_PropRus checked disabled",
        "cb_StrochRus checked disabled",
        "cb_PropRus checked",
        "cb_StrochRus checked",
    };
    EXPECT_EQ(recorder.log, expected);
}

TEST(GeneratorOptions, TheLastCheckedCaseOfAnAlphabetCannotBeUnchecked)
{
    for (auto [alphabet, upper, lower] : {std::array{cb_LatinAlf, cb_PropLat, cb_StrochLat},
                                          std::array{cb_RusAlf, cb_PropRus, cb_StrochRus}}) {
        TGeneratorOptions options;
        options.SetChecked(alphabet, true);
        options.SetChecked(upper, false);
        EXPECT_TRUE(options.Checked(lower)) << BoxName(alphabet);
        options.SetChecked(lower, false);
        EXPECT_TRUE(options.Checked(upper)) << BoxName(alphabet);
        EXPECT_FALSE(options.Checked(lower)) << BoxName(alphabet);
    }
}

TEST(GeneratorOptions, UncheckingAnAlphabetDisablesItsCasesAndKeepsTheirFlags)
{
    TGeneratorOptions options;
    options.SetChecked(cb_RusAlf, true);
    options.SetChecked(cb_StrochRus, false);
    options.SetChecked(cb_RusAlf, false);
    EXPECT_TRUE(options.Checked(cb_PropRus));
    EXPECT_FALSE(options.Checked(cb_StrochRus));
    EXPECT_FALSE(options.Enabled(cb_PropRus));
    EXPECT_FALSE(options.Enabled(cb_StrochRus));

    options.SetChecked(cb_RusAlf, true);
    EXPECT_TRUE(options.Checked(cb_PropRus) && options.Checked(cb_StrochRus));
    EXPECT_TRUE(options.Enabled(cb_PropRus) && options.Enabled(cb_StrochRus));
}

TEST(GeneratorOptions, CheckingLatinOverRussianUnchecksRussianAndKeepsItsCaseFlags)
{
    TGeneratorOptions options;
    options.SetChecked(cb_RusAlf, true);
    options.SetChecked(cb_LatinAlf, true);
    EXPECT_FALSE(options.Checked(cb_RusAlf));
    EXPECT_TRUE(options.Checked(cb_PropRus) && options.Checked(cb_StrochRus));
    EXPECT_FALSE(options.Enabled(cb_PropRus) || options.Enabled(cb_StrochRus));
}

TEST(GeneratorOptions, LeavingACheckedAlphabetChecksBothItsCases)
{
    TGeneratorOptions options = LatinDefaults();
    options.SetChecked(cb_PropLat, false);
    options.DoExit(cb_LatinAlf);
    EXPECT_TRUE(options.Checked(cb_PropLat));
    EXPECT_TRUE(options.Checked(cb_StrochLat));
}

TEST(GeneratorOptions, LeavingAnAlphabetPutsEnabledFlagsRight)
{
    TGeneratorOptions options = LatinDefaults();
    options.SetEnabled(cb_PropLat, false);  // as a settings file may say
    options.SetEnabled(cb_PropRus, true);
    options.DoExit(cb_LatinAlf);
    options.DoExit(cb_RusAlf);
    EXPECT_TRUE(options.Enabled(cb_PropLat));
    EXPECT_FALSE(options.Enabled(cb_PropRus));
}

TEST(GeneratorOptions, SettingTheValueABoxAlreadyHasRunsNothing)
{
    TGeneratorOptions options = LatinDefaults();
    options.SetChecked(cb_PropLat, false);
    options.SetEnabled(cb_PropLat, false);  // a rule run would enable it again
    TRecorder recorder(options);
    options.SetObserver(&recorder);
    options.SetChecked(cb_LatinAlf, true);
    options.SetChecked(cb_StrochLat, true);
    options.SetEnabled(cb_StrochLat, true);
    options.SetLength(10);
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_FALSE(options.Checked(cb_PropLat));
    EXPECT_FALSE(options.Enabled(cb_PropLat));
}

TEST(GeneratorOptions, DigitsAndAutoCopyChangeNothingElse)
{
    TGeneratorOptions options = LatinDefaults();
    TRecorder recorder(options);
    options.SetObserver(&recorder);
    for (TBox box : {cb_Namber, cb_AUtoCopyToClip}) {
        options.SetChecked(box, !options.Checked(box));
        options.DoExit(box);
        options.SetChecked(box, !options.Checked(box));
    }
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"cb_Namber unchecked", "cb_Namber checked",
                                                      "cb_AUtoCopyToClip checked", "cb_AUtoCopyToClip unchecked"}));
}

TEST(GeneratorOptions, LengthIsKeptWithinThreeToFifty)
{
    TGeneratorOptions options;
    for (auto [given, kept] : {std::pair{1, 3}, {3, 3}, {27, 27}, {50, 50}, {99, 50}, {-5, 3}}) {
        options.SetLength(given);
        EXPECT_EQ(options.Length(), kept) << given;
    }
}

// From the designed state, every state reachable by the user (a click on an enabled box or focus
// leaving any box) keeps the interlock invariants once the rule has run to its end.
TEST(GeneratorOptions, EveryReachableStateKeepsTheInvariants)
{
    using TKey = std::pair<std::array<bool, BoxCount>, std::array<bool, BoxCount>>;
    const auto key = [](const TGeneratorOptions& o) {
        TKey k;
        for (std::size_t i = 0; i < BoxCount; ++i) {
            k.first[i] = o.Checked(static_cast<TBox>(i));
            k.second[i] = o.Enabled(static_cast<TBox>(i));
        }
        return k;
    };
    const auto check = [](const TGeneratorOptions& o) {
        ASSERT_FALSE(o.Checked(cb_LatinAlf) && o.Checked(cb_RusAlf));
        for (auto [alphabet, upper, lower] : {std::array{cb_LatinAlf, cb_PropLat, cb_StrochLat},
                                              std::array{cb_RusAlf, cb_PropRus, cb_StrochRus}}) {
            ASSERT_TRUE(!o.Checked(alphabet) || o.Checked(upper) || o.Checked(lower));
        }
    };
    // Enabled flags match their alphabet once that alphabet's rule has run; the designed state has
    // every box enabled, so this holds from the first rule run of each alphabet on.
    const auto enabledMatches = [](const TGeneratorOptions& o, TBox alphabet, TBox upper, TBox lower) {
        return o.Enabled(upper) == o.Checked(alphabet) && o.Enabled(lower) == o.Checked(alphabet);
    };

    std::set<TKey> seen;
    std::vector<TGeneratorOptions> queue{TGeneratorOptions{}};
    seen.insert(key(queue.front()));
    while (!queue.empty()) {
        const TGeneratorOptions state = queue.back();
        queue.pop_back();
        for (std::size_t i = 0; i < BoxCount; ++i) {
            const TBox box = static_cast<TBox>(i);
            for (bool click : {true, false}) {
                TGeneratorOptions next = state;
                if (click) {
                    next.SetChecked(box, !next.Checked(box));
                } else {
                    next.DoExit(box);
                }
                check(next);
                if (box == cb_LatinAlf || box == cb_RusAlf) {
                    const bool latin = box == cb_LatinAlf;
                    ASSERT_TRUE(enabledMatches(next, box, latin ? cb_PropLat : cb_PropRus,
                                               latin ? cb_StrochLat : cb_StrochRus));
                }
                if (seen.insert(key(next)).second)
                    queue.push_back(next);
            }
        }
    }
    EXPECT_GT(seen.size(), 400u) << seen.size();
}
