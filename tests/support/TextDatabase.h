#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace pelm::test {

// One row of a translations table: the id and its five texts (nullopt = null).
struct TextRow {
    int id = 0;
    std::array<std::optional<QString>, 5> texts;
};

// Writes a translations database with the table Texts holding the rows.
[[nodiscard]] bool writeTextDatabase(const QString& path, const std::vector<TextRow>& rows);

// A row whose five texts are the language code followed by a blank and the word
// ("ENG Voltage", "ITA Voltage"...), so that tests see which column they got.
[[nodiscard]] TextRow taggedRow(int id, const QString& word);

}  // namespace pelm::test
