#pragma once
// Splitting a console line into tokens: blanks separate them; double quotes keep blanks inside
// one, with \" for a quote and \\ for a backslash.
#include <string>
#include <string_view>
#include <vector>

namespace mb {

struct Token {
    std::string text;
    bool quoted = false;  // the whole token was one quoted string: always text, never a path
};

// False with the reason when a quote is left open or an escape is not \" or \\.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error);

// A string as a script writes it: in double quotes, with \" and \\ escaped.
std::string scriptString(std::string_view text);

}  // namespace mb
