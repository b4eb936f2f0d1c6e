#include "platform/fill_in.h"

#include <algorithm>

namespace sq {

namespace {

bool isOneOf(int number, std::initializer_list<int> numbers) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// Ends the line of words under way, where there is one, dropping the spaces at its end.
void endWords(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty() && text.back() != '\n') text += '\n';
}

}  // namespace

std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> parts) {
    return fillInLines(pattern, parts, {});
}

std::string fillInLines(std::string_view pattern, std::initializer_list<std::string_view> parts,
                        std::initializer_list<int> ownLines) {
    std::string text;
    text.reserve(pattern.size());
    bool lineEnded = false;  // a part on its own line was the last: what follows begins a new one
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const std::size_t part = static_cast<std::size_t>(next - '1');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && part < parts.size()) {
            const bool ownLine = isOneOf(static_cast<int>(part) + 1, ownLines);
            if (lineEnded)
                text += '\n';
            else if (ownLine)
                endWords(text);
            text += parts.begin()[part];
            lineEnded = ownLine;
            ++i;
        } else if (!(lineEnded && pattern[i] == ' ')) {
            if (lineEnded) text += '\n';
            text += pattern[i];
            lineEnded = false;
        }
    }
    return text;
}

}  // namespace sq
