#pragma once

#include <array>
#include <string_view>

namespace pelm {

// The menu texts of the words the operator chooses by name that write to the controller: a word
// dropped as asked for a controller left is told by its text, so that the operator knows which to
// choose again. The mode and keypad words come as command words (a toolbar button, a key) and as
// the requests they raise; both name them from here.
struct WordText {
    std::string_view word;
    int text;
};

inline constexpr std::array kWordTexts{
    WordText{"Aut", 2014},    WordText{"Man", 2015},      WordText{"Lock", 2159},
    WordText{"Unlock", 2160}, WordText{"Orologio", 2167},
};

// The menu text of the word; 0 when it has none of its own (a tool button, a restart).
[[nodiscard]] constexpr int WordTextOf(std::string_view word) {
    for (const WordText& w : kWordTexts) {
        if (w.word == word) {
            return w.text;
        }
    }
    return 0;
}

}  // namespace pelm
