#pragma once

#include <QIcon>

class QPushButton;
class QWidget;

#include <array>

namespace pelm {

// The language buttons of the first-installation and options windows: button k sets the
// language code k (English, Italian, French, German, Spanish).
inline constexpr std::array<const char*, 5> kLanguageCodes = {"ENG", "ITA", "FRA", "DEU", "ESP"};

// A small flag drawn for language button k (36 x 24 pixels).
[[nodiscard]] QIcon LanguageFlag(int k);

// Language button k ("Command1(k)") with its flag, captioned by the text id.
[[nodiscard]] QPushButton* LanguageButton(QWidget* parent, int k, int textId);

}  // namespace pelm
