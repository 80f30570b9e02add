#pragma once
// Many values for one parameter at once (randomising, filling sequencer steps), each written
// through to the parameter.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

class generic_parameter;

/// A row of values of one parameter's data type, for operations that produce many values for
/// one parameter at once (randomising, filling sequencer steps). Every write goes through to the
/// parameter as its value text, so the parameter always shows the value written last.
///
/// Storage per data type: lists as 32-bit integers (a list's values are ints, and a narrower
/// store would cut large ranges), texts as strings, doubles as doubles, bools as bytes, audio and
/// every other type as single-precision floats. Value texts are written "%d" for lists and bools
/// and "%f" for doubles and floats. Writes of the wrong kind (a number into a text array or the
/// reverse) and writes past the end are ignored.
class gp_array {
public:
    gp_array(generic_parameter& parameter, int dataType, std::size_t count);

    std::size_t Size() const noexcept;
    int DataType() const noexcept { return dataType_; }

    void Set(std::size_t i, double value);
    void SetText(std::size_t i, std::string text);
    double Number(std::size_t i) const;
    std::string Text(std::size_t i) const;

private:
    using Values = std::variant<std::vector<int>, std::vector<std::string>, std::vector<double>,
                                std::vector<std::uint8_t>, std::vector<float>>;

    static Values MakeValues(int dataType, std::size_t count);
    void WriteThrough(std::size_t i);

    generic_parameter* parameter_;
    int dataType_;
    Values values_;
};
