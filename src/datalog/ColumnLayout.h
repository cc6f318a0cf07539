#pragma once

#include <QtGlobal>

namespace pelm {

// Texts at fixed character columns (counted from 1), as a line printer lays them out: each
// text starts at its column with blanks before it, and a text whose column the line has
// already passed starts at that column on a new line. The cursor only counts; its callers
// write the breaks, blanks and texts into whatever they build.
class ColumnCursor {
  public:
    struct Gap {
        bool newLine = false;  // end the line first
        qsizetype blanks = 0;  // then this many blanks before the text
    };

    // The gap before a text of the given length that starts at the given column.
    [[nodiscard]] Gap place(qsizetype column, qsizetype length) {
        const qsizetype before = column - 1;
        Gap gap;
        if (used_ > before) {
            gap.newLine = true;
            used_ = 0;
        }
        gap.blanks = before - used_;
        used_ = before + length;
        return gap;
    }

  private:
    qsizetype used_ = 0;  // characters in the line so far
};

}  // namespace pelm
