#include "platform/console/tokens.h"

namespace mb {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        Token t;
        bool sawQuote = false, sawPlain = false;
        while (i < line.size() && !isBlank(line[i])) {
            if (line[i] != '"') {
                t.text += line[i++];
                sawPlain = true;
                continue;
            }
            // A quoted part; it may join plain text around it ("#Play Button".active).
            size_t start = i++;
            sawQuote = true;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    if (i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                        t.text += line[i++];
                        continue;
                    }
                    error = "the backslash at column " + std::to_string(i) + " must be followed by \\\" or \\\\";
                    return false;
                }
                t.text += c;
            }
            if (!closed) {
                error = "the quote at column " + std::to_string(start + 1) + " is never closed";
                return false;
            }
        }
        t.quoted = sawQuote && !sawPlain;
        out.push_back(std::move(t));
    }
    return true;
}

std::string scriptString(std::string_view text) {
    std::string s = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') s += '\\';
        s += c;
    }
    return s + "\"";
}

}  // namespace mb
