/*
 * Splits a line into tokens from left to right, after a first pass that refuses control bytes, and
 * writes strings back in the same quoting. tokenize empties the output first; on failure it may
 * hold the tokens found so far, so the list counts only when the result is true. Columns in
 * messages are byte positions counted from 1.
 */
#include "platform/console/tokens.h"

namespace mb {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    out.clear();
    // A line is text: a NUL or another control byte is a damaged script (and would cut short
    // the messages that quote it).
    for (size_t at = 0; at < line.size(); ++at) {
        // Unsigned, so that the bytes of non-ASCII UTF-8 characters compare above 0x7f and pass.
        auto c = static_cast<unsigned char>(line[at]);
        if ((c < 0x20 && !isBlank(char(c))) || c == 0x7f) {
            static const char hex[] = "0123456789abcdef";
            error = std::string("column ") + std::to_string(at + 1) + " holds a control byte (0x" + hex[c >> 4] +
                    hex[c & 15] + "), not text";
            return false;
        }
    }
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
                    // i already stands one past the backslash, which makes it the 1-based column
                    // as it is; start, used below, is the 0-based place of the quote and needs the
                    // + 1.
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
        // An empty pair of quotes still makes a token, with empty text and quoted set; "a b".c has
        // quoted false because plain text joins it.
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
