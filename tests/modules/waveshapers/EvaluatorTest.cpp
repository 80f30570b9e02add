// The formula evaluator: results against the same formulas written out in C++ over every input
// a curve table is filled for, each error for its input, numbers under a decimal-comma locale,
// environment variables, and two evaluators on two threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "modules/waveshapers/Evaluator.h"
#include "modules/waveshapers/ShaperCurve.h"
#include "support/CommaLocale.h"

namespace {

// `text` goes to the evaluator and `expected` computes the same value straight from x, so a wrong
// reading of the grammar shows as a difference in numbers.
struct Formula {
    const char* text;
    std::function<double(double)> expected;
    // The expected `Result::assigned`. It is also true when the assignment sits inside parentheses
    // or a function argument, as in "max(x, (z = 2)) + z".
    bool assigns = false;
};

/// Each written out as the grammar reads it: one exponent of signed factors, left-to-right
/// operators, a sign binding tighter than "^", tokens after a complete statement ignored.
const std::vector<Formula>& Formulas() {
    // Built once, on the first call. "2^3^2" expects 8 because the statement is complete after 2^3
    // and the second "^" is left unread; nesting the powers would give 64 or 512. Likewise "1.2.3"
    // reads as 1.2 and the ".3" is dropped.
    static const std::vector<Formula> formulas = {
        {"5 * sin(x/PI)", [](double x) { return 5.0 * std::sin(x / 3.141592653589793); }},
        {"x ^ 2", [](double x) { return std::pow(x, 2.0); }},
        {"2^3^2", [](double) { return 8.0; }},
        {"3 4", [](double) { return 3.0; }},
        {"-x^2", [](double x) { return std::pow(-x, 2.0); }},
        {"2^-x", [](double x) { return std::pow(2.0, -x); }},
        {"2 * -x + +1", [](double x) { return 2.0 * -x + 1.0; }},
        {"1 + 2 * x - x / 4", [](double x) { return 1.0 + 2.0 * x - x / 4.0; }},
        {"10 - x - 3", [](double x) { return 10.0 - x - 3.0; }},
        {"8 / x / 2", [](double x) { return x == 0.0 ? 0.0 : 8.0 / x / 2.0; }},
        {"x * 3 % 4", [](double x) { return std::fmod(x * 3.0, 4.0); }},
        {"2 * 3 ^ x", [](double x) { return 2.0 * std::pow(3.0, x); }},
        {"(x + 1) * (x - (1 + x / 2))", [](double x) { return (x + 1.0) * (x - (1.0 + x / 2.0)); }},
        {"hypot(x, 3) + min(x, 1) - max(x, -1)", [](double x) { return std::hypot(x, 3.0) + std::fmin(x, 1.0) - std::fmax(x, -1.0); }},
        {"sgn(x) * abs(x) ^ 0.5", [](double x) { return (x >= 0 ? 1.0 : -1.0) * std::pow(std::fabs(x), 0.5); }},
        {"deg(x) + rad(x)", [](double x) { return x * 57.29577951308232 + x * 0.017453292519943295; }},
        {"floor(x) + ceil(x * 2)", [](double x) { return std::floor(x) + std::ceil(x * 2.0); }},
        {"exp(x/5) + log(x+6) + log10(x+6) + sqrt(x+5)",
         [](double x) { return std::exp(x / 5.0) + std::log(x + 6.0) + std::log10(x + 6.0) + std::sqrt(x + 5.0); }},
        {"tanh(x) + sinh(x/5) * cosh(x/5)", [](double x) { return std::tanh(x) + std::sinh(x / 5.0) * std::cosh(x / 5.0); }},
        {"atan(x) + asin(x/5) - acos(x/5) + tan(x/4) * cos(x)",
         [](double x) { return std::atan(x) + std::asin(x / 5.0) - std::acos(x / 5.0) + std::tan(x / 4.0) * std::cos(x); }},
        {"E * Pi + X", [](double x) { return 2.718281828459045 * 3.141592653589793 + x; }},
        {" \tx\t+ .5 + 1.2.3 ", [](double x) { return x + 0.5 + 1.2; }},
        {"y = x * 2", [](double x) { return x * 2.0; }, true},
        {"(y = x - 1) * y", [](double x) { return (x - 1.0) * (x - 1.0); }, true},
        {"max(x, (z = 2)) + z", [](double x) { return std::fmax(x, 2.0) + 2.0; }, true},
    };
    return formulas;
}

/// Every formula at every entry of a curve table, as the curve fill sets x.
void ExpectFormulasMatch() {
    // One evaluator serves every formula, so y and z stay set from one formula to the next. The
    // formulas that use them assign them first, so no result depends on the order of the table.
    Evaluator evaluator;
    for (const Formula& formula : Formulas()) {
        // Entries 0 to 512 run from -5 V to +5 V, with 0 V at entry 256. The formulas rely on that
        // range: log(x+6) never sees less than 1, sqrt(x+5) nothing negative, and asin(x/5) stays
        // within -1 to 1.
        for (int i = 0; i <= 512; ++i) {
            const double x = ShaperCurve::EntryVolts(i);
            ASSERT_TRUE(evaluator.SetVariable("x", x));
            const Evaluator::Result result = evaluator.Evaluate(formula.text);
            // 8 / x at x = 0 is the only error among these.
            const int expectedError = (std::string(formula.text) == "8 / x / 2" && x == 0.0) ? Evaluator::kDivisionByZero : 0;
            // A failed ASSERT returns from this helper only; the test that called it carries on
            // with its next statement.
            ASSERT_EQ(result.error, expectedError) << formula.text << " at x = " << x;
            // This allows a difference of four units in the last place. At the one failing entry
            // the formula's lambda returns 0.0, because a result with an error has the value 0.
            ASSERT_DOUBLE_EQ(result.value, formula.expected(x)) << formula.text << " at x = " << x;
            ASSERT_EQ(result.assigned, formula.assigns && expectedError == 0) << formula.text;
        }
    }
}

TEST(Evaluator, FormulasFollowTheGrammarAtEveryTableEntry) { ExpectFormulasMatch(); }

TEST(Evaluator, EachErrorHasItsCodeMessageAndPlace) {
    struct Case {
        const char* text;
        int error;
        // Counted from 0 to the token at fault. When the text ends too early it equals the length,
        // 6 for "(1 + 2"; a wrong number of arguments points back at the function's name.
        int offset;
        // Names are reported in lower case, so "Foo" gives "foo". It is empty when the error is at
        // the end of the text.
        const char* token;
    };
    const Case cases[] = {
        {"2 $ 3", 1, 2, "$"},
        {"3 *", 1, 3, ""},
        {"3 + )", 1, 4, ")"},
        {"(1 + 2", 2, 6, ""},
        {"max(1 2)", 2, 6, "2"},
        {"1 / 0", 3, 2, "/"},
        {"1 % (x - x)", 3, 2, "%"},
        {"1 + Foo", 4, 4, "foo"},
        {"_HOME", 4, 0, "_home"},
        {"foo(1)", 6, 0, "foo"},
        {"max(x)", 7, 0, "max"},
        {"hypot(1, 2, 3, 4)", 7, 0, "hypot"},
        {"sin(1, 2)", 7, 0, "sin"},
        {"sin()", 8, 4, ")"},
        {"()", 8, 1, ")"},
        {"min(1,)", 8, 6, ")"},
        {"", 9, 0, ""},
        {" \t ", 9, 3, ""},
    };
    // HOME has to be set, or the "_HOME" row would pass just because there was nothing to read.
    ASSERT_NE(std::getenv("HOME"), nullptr);
    Evaluator evaluator;
    // The rows that use x need it defined, or "1 % (x - x)" and "max(x)" could report an unknown
    // variable instead of their own errors.
    evaluator.SetVariable("x", 1.0);
    for (const Case& c : cases) {
        // ErrorOffset and ErrorToken describe the latest evaluation, so they are checked before
        // the next one starts.
        const Evaluator::Result result = evaluator.Evaluate(c.text);
        EXPECT_EQ(result.error, c.error) << c.text;
        EXPECT_EQ(result.value, 0.0) << c.text;
        EXPECT_EQ(evaluator.ErrorOffset(), c.offset) << c.text;
        EXPECT_EQ(evaluator.ErrorToken(), c.token) << c.text;
    }
    // Indexed by error code, with the empty text for 0, no error. The comparison is character by
    // character, so a change of wording in the evaluator has to be made here too.
    const char* messages[] = {"",
                              "Syntax error",
                              "Unbalanced parenthesis",
                              "Division by zero",
                              "Unknown variable",
                              "Maximum variables exceeded",
                              "Unrecognised funtion",
                              "Wrong number of arguments to funtion",
                              "Missing an argument",
                              "Empty expression"};
    for (int code = 0; code <= 9; ++code) EXPECT_STREQ(Evaluator::ErrorMessage(code), messages[code]);
}

TEST(Evaluator, FiftyVariablesFitAndAClearedSlotIsFree) {
    Evaluator evaluator;
    // Fills every slot with v0 to v49, each holding its own index; the checks below count on v7
    // being 7 and v49 being 49.
    for (int i = 0; i < Evaluator::kMaxVariables; ++i) {
        const Evaluator::Result result = evaluator.Evaluate("v" + std::to_string(i) + " = " + std::to_string(i));
        ASSERT_EQ(result.error, 0) << i;
        ASSERT_TRUE(result.assigned);
    }
    EXPECT_EQ(evaluator.Evaluate("one_too_many = 1").error, Evaluator::kTooManyVariables);
    EXPECT_EQ(evaluator.Evaluate("v7 = v7 + 0.5").value, 7.5) << "an existing name takes no new slot";

    // An assignment with nothing after the "=" removes the variable. That is no error, but it does
    // not count as an assignment either, and the freed slot then takes the name refused above.
    const Evaluator::Result cleared = evaluator.Evaluate("v7 =");
    EXPECT_EQ(cleared.error, 0);
    EXPECT_FALSE(cleared.assigned);
    EXPECT_EQ(evaluator.Evaluate("v7").error, Evaluator::kUnknownVariable);
    EXPECT_EQ(evaluator.Evaluate("one_too_many = 3").error, 0);
    EXPECT_EQ(evaluator.Evaluate("one_too_many * v49").value, 3.0 * 49.0);

    // Given in capitals, it still removes v49, as names ignore case. It also leaves a slot free,
    // so the long names below are refused for their length and not for want of room.
    evaluator.ClearVariable("V49");
    EXPECT_EQ(evaluator.Evaluate("v49").error, Evaluator::kUnknownVariable);
    EXPECT_EQ(evaluator.Evaluate("a_name_of_sixteen = 1").error, Evaluator::kSyntax) << "names hold 15 characters";
    EXPECT_FALSE(evaluator.SetVariable("a_name_of_sixteen", 1.0));
}

TEST(Evaluator, NestingTooDeepForAnyCurveFormulaIsASyntaxError) {
    Evaluator evaluator;
    // The text also lacks its closing parentheses, which for "(1 + 2" is error 2. A syntax error
    // here shows that the depth limit ends the reading first.
    const std::string deep(100000, '(');
    EXPECT_EQ(evaluator.Evaluate(deep + "1").error, Evaluator::kSyntax);
    // 99 + 1 + 99 = 199 characters, just within the 200 that a curve formula keeps.
    const std::string nested = std::string(99, '(') + "x" + std::string(99, ')');
    evaluator.SetVariable("x", 2.0);
    EXPECT_EQ(evaluator.Evaluate(nested).value, 2.0) << "199 characters of parentheses still read";
}

TEST(Evaluator, ADecimalCommaLocaleChangesNothing) {
    const CommaLocale locale;
    // Without such a locale the checks would pass and prove nothing, so the test is skipped.
    if (!locale.Active()) GTEST_SKIP() << "no locale with a decimal comma (scripts/setup.sh makes de_DE.UTF-8)";
    ExpectFormulasMatch();

    Evaluator evaluator;
    EXPECT_EQ(evaluator.Evaluate("0.25 + 1.5").value, 1.75);
    // A number read by the locale's rules would stop at the point and give 2 instead of 2.5.
    ASSERT_EQ(setenv("QUORVEL_COMMA", "2.5", 1), 0);
    EXPECT_EQ(evaluator.Evaluate("_QUORVEL_COMMA").value, 2.5);

    const std::vector<ShaperCurve::Point> points = ShaperCurve::ParsePoints("(-5.0,-2.5)(0.5,1.5)(5.0,4.0)");
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].x, 0.5);
    EXPECT_EQ(points[1].y, 1.5);
    // Written by the locale's rules, 0.5 would become "0,5", and the comma already separates x
    // from y.
    EXPECT_EQ(ShaperCurve::FormatPoints(points), "(-5.0,-2.5)(0.5,1.5)(5.0,4.0)");
}

TEST(Evaluator, ReadsOnlyEnvironmentVariablesOfItsOwnPrefix) {
    ASSERT_EQ(setenv("QUORVEL_X", "1.5", 1), 0);
    ASSERT_EQ(setenv("SECRET_NUMBER", "42", 1), 0);
    // Removes any value inherited from the shell, so that "_QUORVEL_ABSENT" has the right prefix
    // but no value.
    unsetenv("QUORVEL_ABSENT");
    Evaluator evaluator;
    EXPECT_EQ(evaluator.Evaluate("_QUORVEL_X * 2").value, 3.0);
    EXPECT_EQ(evaluator.Evaluate("_quorvel_x").value, 1.5) << "read in capitals, as written in the environment";
    for (const char* refused : {"_HOME", "_SECRET_NUMBER", "_QUORVEL_ABSENT", "_QUORVEL", "_"}) {
        EXPECT_EQ(evaluator.Evaluate(refused).error, Evaluator::kUnknownVariable) << refused;
    }
}

TEST(Evaluator, EvaluatorsOnTwoThreadsKeepTheirOwnVariables) {
    // Each call has its own evaluator and its own counter, so the threads share nothing that this
    // test passes in. Variables shared between evaluators would mix the values of a.
    const auto run = [](double a, int& wrong) {
        Evaluator evaluator;
        for (int i = 0; i < 20000; ++i) {
            evaluator.SetVariable("x", i);
            evaluator.Evaluate("a = " + std::to_string(a));
            const Evaluator::Result b = evaluator.Evaluate("b = a * x");
            // With a = 3 and i = 10, b is 30 and b + a is 33. All values are small whole numbers,
            // which a double holds exactly, so comparing with != is sound.
            if (b.value != a * i || evaluator.Evaluate("b + a").value != a * i + a) ++wrong;
        }
    };
    int wrongOne = 0;
    int wrongTwo = 0;
    // std::thread copies its arguments; std::ref lets `run` count in the variables declared here.
    std::thread one(run, 1.0, std::ref(wrongOne));
    std::thread two(run, 3.0, std::ref(wrongTwo));
    // The counters may be read only after both joins, when the threads' writes are finished and
    // visible.
    one.join();
    two.join();
    EXPECT_EQ(wrongOne, 0);
    EXPECT_EQ(wrongTwo, 0);
}

} // namespace
