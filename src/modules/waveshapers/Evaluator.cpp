/*
 * Evaluates a formula in one pass by recursive descent, without building a tree: each parsing
 * method returns the value of the text it consumed. Precedence lies in the call chain from
 * Statement through Expression, Term, Power and SignedFactor to Factor, which goes back to
 * Statement inside parentheses and function arguments. Each of these methods expects the current
 * token to be loaded and leaves the first token it did not use. Errors leave the whole chain as an
 * exception that Evaluate turns into a code. Tokens are views into text_, so text_ must not change
 * during an evaluation, while variables last from one evaluation to the next.
 */
#include "modules/waveshapers/Evaluator.h"

#include <cmath>
#include <cstdlib>

#include "document/parameters/NumberText.h"

namespace {

/// Parentheses and function calls nest at most this deep. A formula of the 200 characters a
/// curve takes never gets there; a longer text from elsewhere gets a syntax error instead of
/// running the stack out.
constexpr int kMaxDepth = 256;

// Each delimiter is a single character, and NextToken takes exactly one at a time.
constexpr std::string_view kDelimiters = "%()*+,-/=^";

// Character classes in ASCII only: the process locale must not change what a formula means.
bool IsLetter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
char ToLower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char ToUpper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = ToLower(c);
    return lower;
}

// Every entry has the two-argument signature; those with `arguments` 1 ignore `b`, which
// FunctionCall passes as 0.
struct Function {
    std::string_view name;
    int arguments;
    double (*apply)(double a, double b);
};

// Names must be in lower case, because the text is lowered before the lookup. Angles are in
// radians. Arguments outside a function's domain are not checked here: sqrt(-1) gives a NaN, not
// an error.
constexpr Function kFunctions[] = {
    {"sin", 1, [](double a, double) { return std::sin(a); }},
    {"cos", 1, [](double a, double) { return std::cos(a); }},
    {"tan", 1, [](double a, double) { return std::tan(a); }},
    {"asin", 1, [](double a, double) { return std::asin(a); }},
    {"acos", 1, [](double a, double) { return std::acos(a); }},
    {"atan", 1, [](double a, double) { return std::atan(a); }},
    {"sinh", 1, [](double a, double) { return std::sinh(a); }},
    {"cosh", 1, [](double a, double) { return std::cosh(a); }},
    {"tanh", 1, [](double a, double) { return std::tanh(a); }},
    {"exp", 1, [](double a, double) { return std::exp(a); }},
    {"log", 1, [](double a, double) { return std::log(a); }},
    {"log10", 1, [](double a, double) { return std::log10(a); }},
    {"sqrt", 1, [](double a, double) { return std::sqrt(a); }},
    {"floor", 1, [](double a, double) { return std::floor(a); }},
    {"ceil", 1, [](double a, double) { return std::ceil(a); }},
    {"abs", 1, [](double a, double) { return std::fabs(a); }},
    {"hypot", 2, [](double a, double b) { return std::hypot(a, b); }},
    {"deg", 1, [](double a, double) { return a * 57.29577951308232; }},
    {"rad", 1, [](double a, double) { return a * 0.017453292519943295; }},
    {"sgn", 1, [](double a, double) { return a >= 0.0 ? 1.0 : -1.0; }},
    {"min", 2, [](double a, double b) { return std::fmin(a, b); }},
    {"max", 2, [](double a, double b) { return std::fmax(a, b); }},
};

const Function* FindFunction(std::string_view name) noexcept {
    for (const Function& function : kFunctions) {
        if (function.name == name) return &function;
    }
    return nullptr;
}

} // namespace

const char* Evaluator::ErrorMessage(int code) noexcept {
    switch (code) {
        case kSyntax: return "Syntax error";
        case kUnbalancedParenthesis: return "Unbalanced parenthesis";
        case kDivisionByZero: return "Division by zero";
        case kUnknownVariable: return "Unknown variable";
        case kTooManyVariables: return "Maximum variables exceeded";
        case kUnknownFunction: return "Unrecognised funtion";
        case kWrongArgumentCount: return "Wrong number of arguments to funtion";
        case kMissingArgument: return "Missing an argument";
        case kEmptyExpression: return "Empty expression";
        default: return "";
    }
}

// Resets everything but the variables, then loads the first token that Statement relies on.
Evaluator::Result Evaluator::Evaluate(std::string_view text) {
    text_ = Lowered(text);
    position_ = 0;
    depth_ = 0;
    assigned_ = false;
    errorOffset_ = 0;
    errorToken_.clear();
    try {
        NextToken();
        if (tokenType_ == TokenType::kEnd) Fail(kEmptyExpression);
        // Whatever follows a complete statement is ignored.
        const double value = Statement();
        return {kOk, value, assigned_};
    } catch (const Failure& failure) {
        // Assignments finished before the error remain: "(a=2)/0" fails, yet `a` is 2 afterwards.
        return {failure.code, 0.0, false};
    }
}

void Evaluator::Fail(int code) { Fail(code, token_); }

// The token must be a view into text_, since its offset is found by subtracting pointers. It is
// copied because the next evaluation replaces text_.
void Evaluator::Fail(int code, std::string_view token) {
    errorOffset_ = static_cast<int>(token.data() - text_.data());
    errorToken_.assign(token);
    throw Failure{code};
}

void Evaluator::NextToken() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t')) ++position_;
    tokenStart_ = position_;
    // The end is not stepped over, so reading again gives kEnd again, with an empty token placed
    // just past the text.
    if (position_ == text_.size()) {
        tokenType_ = TokenType::kEnd;
    } else if (const char c = text_[position_]; kDelimiters.find(c) != std::string_view::npos) {
        tokenType_ = TokenType::kDelimiter;
        ++position_;
    } else if (IsLetter(c) || c == '_') {
        tokenType_ = TokenType::kName;
        while (position_ < text_.size() &&
               (IsLetter(text_[position_]) || IsDigit(text_[position_]) || text_[position_] == '_')) {
            ++position_;
        }
    } else if (IsDigit(c) || c == '.') {
        // A number holds only digits and points, without sign or exponent: "1e3" splits into the
        // number 1 and the name "e3".
        tokenType_ = TokenType::kNumber;
        while (position_ < text_.size() && (IsDigit(text_[position_]) || text_[position_] == '.')) ++position_;
    } else {
        // Set by hand because token_ still holds the previous token, and Fail reports token_.
        token_ = std::string_view(text_).substr(position_, 1);
        Fail(kSyntax);
    }
    token_ = std::string_view(text_).substr(tokenStart_, position_ - tokenStart_);
}

// A leading name may begin an assignment or an expression, so one more token is read to decide.
// `name` stays valid meanwhile, as it points into text_ and not at token_.
double Evaluator::Statement() {
    if (tokenType_ == TokenType::kName) {
        const std::string_view name = token_;
        const std::size_t resume = tokenStart_;
        NextToken();
        if (IsDelimiter('=')) {
            NextToken();
            if (tokenType_ == TokenType::kEnd || IsDelimiter(')') || IsDelimiter(',')) {
                // Forgetting a variable yields 0 and does not count as an assignment.
                ClearVariable(name);
                return 0.0;
            }
            // The value is computed before a slot is sought, so "a=a+1" reads the old `a`, and a
            // failing expression neither changes the variable nor takes a slot. Assignments chain
            // only through parentheses: "a=(b=3)" sets both.
            const double value = Expression();
            if (name.size() > kMaxNameLength) Fail(kSyntax, name);
            Variable* slot = SlotFor(name);
            if (slot == nullptr) Fail(kTooManyVariables, name);
            slot->value = value;
            assigned_ = true;
            return value;
        }
        // Not an assignment: read the name again as the start of an expression.
        position_ = resume;
        NextToken();
    }
    return Expression();
}

// The loop groups from the left: "10-4-3" is (10-4)-3 = 3.
double Evaluator::Expression() {
    double value = Term();
    while (IsDelimiter('+') || IsDelimiter('-')) {
        const char op = token_.front();
        NextToken();
        const double right = Term();
        value = op == '+' ? value + right : value - right;
    }
    return value;
}

double Evaluator::Term() {
    double value = Power();
    while (IsDelimiter('*') || IsDelimiter('/') || IsDelimiter('%')) {
        const char op = token_.front();
        // Kept because token_ has moved past the divisor by the time it proves to be zero, and the
        // error should point at the operator.
        const std::string_view opToken = token_;
        NextToken();
        const double right = Power();
        if (op == '*') {
            value *= right;
        } else if (right == 0.0) {
            Fail(kDivisionByZero, opToken);
        } else {
            // The remainder takes the sign of the left operand: "-7%3" is -1.
            value = op == '/' ? value / right : std::fmod(value, right);
        }
    }
    return value;
}

// The sign binds tighter than the power, so "-2^2" is 4, and the exponent may carry its own sign:
// "2^-1" is 0.5. Only one power is read here; in "2^3^2" the second "^" is left to the caller.
double Evaluator::Power() {
    const double base = SignedFactor();
    if (!IsDelimiter('^')) return base;
    NextToken();
    return std::pow(base, SignedFactor());
}

// Takes at most one sign; in "--2" the second one reaches Factor and is a syntax error.
double Evaluator::SignedFactor() {
    if (IsDelimiter('-')) {
        NextToken();
        return -Factor();
    }
    if (IsDelimiter('+')) NextToken();
    return Factor();
}

double Evaluator::Factor() {
    if (IsDelimiter('(')) {
        // Shared with FunctionCall, so mixed nesting counts together. A failure skips the matching
        // decrement, which is why Evaluate resets the depth.
        if (++depth_ > kMaxDepth) Fail(kSyntax);
        NextToken();
        if (IsDelimiter(')')) Fail(kMissingArgument);
        const double value = Statement();
        if (!IsDelimiter(')')) Fail(kUnbalancedParenthesis);
        --depth_;
        NextToken();
        return value;
    }
    if (tokenType_ == TokenType::kNumber) {
        // A run of digits and points reads as far as it makes a number ("1.2.3" is 1.2).
        const double value = ParseDoubleText(token_);
        NextToken();
        return value;
    }
    if (tokenType_ == TokenType::kName) {
        const std::string_view name = token_;
        NextToken();
        // A name before "(" is taken as a function even if a variable has the same name.
        return IsDelimiter('(') ? FunctionCall(name) : NameValue(name);
    }
    Fail(kSyntax);
}

double Evaluator::FunctionCall(std::string_view name) {
    const Function* function = FindFunction(name);
    if (function == nullptr) Fail(kUnknownFunction, name);
    if (++depth_ > kMaxDepth) Fail(kSyntax);
    NextToken();
    // One place more than the largest function needs: a third argument is still parsed and then
    // refused by the count check, a fourth is refused at once.
    std::array<double, 3> arguments{};
    int count = 0;
    for (;;) {
        if (tokenType_ == TokenType::kEnd || IsDelimiter(')') || IsDelimiter(',')) Fail(kMissingArgument);
        if (count == static_cast<int>(arguments.size())) Fail(kWrongArgumentCount, name);
        arguments[static_cast<std::size_t>(count++)] = Statement();
        if (IsDelimiter(')')) break;
        if (!IsDelimiter(',')) Fail(kUnbalancedParenthesis);
        NextToken();
    }
    --depth_;
    NextToken();
    // Checked only after the closing parenthesis, so an error inside an argument is reported
    // first.
    if (count != function->arguments) Fail(kWrongArgumentCount, name);
    return function->apply(arguments[0], arguments[1]);
}

double Evaluator::NameValue(std::string_view name) {
    // Names with a leading underscore go only to the environment, never to the variables:
    // "_quorvel_gain" looks up QUORVEL_GAIN. The prefix is tested before getenv, and a refused
    // name gives the same error as an unset one.
    if (name.front() == '_') {
        // The text was lower-cased; environment names are matched in capitals, as they are
        // usually written.
        std::string variable(name.substr(1));
        for (char& c : variable) c = ToUpper(c);
        const char* value = variable.starts_with(kEnvironmentPrefix) ? std::getenv(variable.c_str()) : nullptr;
        if (value == nullptr) Fail(kUnknownVariable, name);
        return ParseDoubleText(value);
    }
    // Variables come before the constants, so assigning to "pi" hides the constant until "pi="
    // clears it.
    if (const Variable* variable = FindVariable(name)) return variable->value;
    if (name == "pi") return 3.141592653589793;
    if (name == "e") return 2.718281828459045;
    Fail(kUnknownVariable, name);
}

// Stored in lower case, because formulas are lowered before their names are looked up.
bool Evaluator::SetVariable(std::string_view name, double value) {
    const std::string lower = Lowered(name);
    if (lower.empty() || lower.size() > kMaxNameLength) return false;
    Variable* slot = SlotFor(lower);
    if (slot == nullptr) return false;
    slot->value = value;
    return true;
}

void Evaluator::ClearVariable(std::string_view name) {
    // Resetting the whole entry empties its name, which frees the slot; an unknown name is
    // ignored.
    if (Variable* variable = FindVariable(Lowered(name))) *variable = Variable{};
}

// Expects a lowered name. An empty one must be refused here, or it would match the first free
// slot.
Evaluator::Variable* Evaluator::FindVariable(std::string_view name) noexcept {
    if (name.empty() || name.size() > kMaxNameLength) return nullptr;
    for (Variable& variable : variables_) {
        if (std::string_view(variable.name.data()) == name) return &variable;
    }
    return nullptr;
}

// Callers make sure the name has 1 to kMaxNameLength characters; 15 characters fill indexes 0 to
// 14 and the terminator goes to 15. The first free slot is taken, so cleared ones are reused.
Evaluator::Variable* Evaluator::SlotFor(std::string_view name) noexcept {
    if (Variable* existing = FindVariable(name)) return existing;
    for (Variable& variable : variables_) {
        if (variable.name[0] == '\0') {
            name.copy(variable.name.data(), name.size());
            variable.name[name.size()] = '\0';
            return &variable;
        }
    }
    return nullptr;
}
