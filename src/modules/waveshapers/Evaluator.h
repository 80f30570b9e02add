#pragma once
// A small calculator for the formulas that draw a waveshaper's curve: numbers, variables,
// constants, the four operations, remainder, one power, and a fixed set of functions.

#include <array>
#include <string>
#include <string_view>

/// Evaluates one statement of text: an expression, an assignment "name = expression", or
/// "name =" that forgets a variable. Each evaluator keeps its own variables, so evaluators on
/// different threads never see each other's values. Numbers are read the same whatever locale
/// the process runs in.
///
/// A name that starts with "_" reads an environment variable, but only one whose name (the rest,
/// in capitals) starts with "QUORVEL_": a formula comes from a patch, and a patch from anywhere
/// must not be able to turn the user's secrets into sound.
class Evaluator {
public:
    enum Error {
        kOk = 0,
        kSyntax = 1,
        kUnbalancedParenthesis = 2,
        kDivisionByZero = 3,
        kUnknownVariable = 4,
        kTooManyVariables = 5,
        kUnknownFunction = 6,
        kWrongArgumentCount = 7,
        kMissingArgument = 8,
        kEmptyExpression = 9,
    };

    struct Result {
        int error = kOk;
        /// 0 after an error.
        double value = 0.0;
        /// The statement assigned a value to a variable.
        bool assigned = false;
    };

    static constexpr int kMaxVariables = 50;
    static constexpr int kMaxNameLength = 15;
    /// Environment variables a formula may read start with this.
    static constexpr std::string_view kEnvironmentPrefix = "QUORVEL_";

    Result Evaluate(std::string_view text);
    /// False when the name is too long or every slot is taken.
    bool SetVariable(std::string_view name, double value);
    void ClearVariable(std::string_view name);

    /// Where the last error was found (an offset into the lower-cased text) and the token there.
    int ErrorOffset() const noexcept { return errorOffset_; }
    const std::string& ErrorToken() const noexcept { return errorToken_; }
    /// The user's text for an error code; empty for 0 and unknown codes.
    static const char* ErrorMessage(int code) noexcept;

private:
    enum class TokenType { kEnd, kName, kDelimiter, kNumber };
    struct Variable {
        std::array<char, kMaxNameLength + 1> name{};  // empty: a free slot
        double value = 0.0;
    };
    struct Failure {
        int code;
    };

    void NextToken();
    bool IsDelimiter(char c) const noexcept { return tokenType_ == TokenType::kDelimiter && token_.front() == c; }
    /// Stops the evaluation with an error at the current token, or at `token` (a part of the text).
    [[noreturn]] void Fail(int code);
    [[noreturn]] void Fail(int code, std::string_view token);

    double Statement();
    double Expression();
    double Term();
    double Power();
    double SignedFactor();
    double Factor();
    double FunctionCall(std::string_view name);
    double NameValue(std::string_view name);

    Variable* FindVariable(std::string_view name) noexcept;
    /// An existing or new slot for the name; null when all are taken.
    Variable* SlotFor(std::string_view name) noexcept;

    std::array<Variable, kMaxVariables> variables_{};

    // The statement being read: its lower-cased text, the position after the current token, the
    // token, where it starts, and its type.
    std::string text_;
    std::size_t position_ = 0;
    std::string_view token_;
    std::size_t tokenStart_ = 0;
    TokenType tokenType_ = TokenType::kEnd;
    int depth_ = 0;
    bool assigned_ = false;

    int errorOffset_ = 0;
    std::string errorToken_;
};
