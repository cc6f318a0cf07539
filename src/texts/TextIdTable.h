#pragma once

namespace pelm {

// The text ids that one place composes from a base and a number: the numbers first to last
// take the ids firstId to lastId() in turn. A number outside the table takes no text, so the
// code can never land on the text of something else; the tests check that every id of every
// such table has its text in all five languages.
struct TextIdTable {
    int first = 0;
    int last = -1;
    int firstId = 0;

    [[nodiscard]] constexpr bool holds(int number) const {
        return number >= first && number <= last;
    }
    [[nodiscard]] constexpr int count() const { return last - first + 1; }
    [[nodiscard]] constexpr int lastId() const { return firstId + count() - 1; }

    // The text id of the number; 0, an id without a text, outside the table.
    [[nodiscard]] constexpr int idOf(int number) const {
        return holds(number) ? firstId + (number - first) : 0;
    }
};

}  // namespace pelm
