#pragma once

#include <QIcon>

class QPushButton;
class QWidget;

#include <array>

#include "texts/TextIdTable.h"

namespace pelm {

// The language buttons of the first-installation and options windows: button k sets the
// language code k (English, Italian, French, German, Spanish).
inline constexpr std::array<const char*, 5> kLanguageCodes = {"ENG", "ITA", "FRA", "DEU", "ESP"};

// The captions of the language buttons 0 to 4 in the first-installation and options windows.
inline constexpr TextIdTable kFirstInstallLanguageTexts{.first = 0, .last = 4, .firstId = 125};
inline constexpr TextIdTable kOptionsLanguageTexts{.first = 0, .last = 4, .firstId = 2151};

// A small flag drawn for language button k (36 x 24 pixels).
[[nodiscard]] QIcon LanguageFlag(int k);

// Language button k ("Command1(k)") with its flag, captioned by text k of the window's table.
[[nodiscard]] QPushButton* LanguageButton(QWidget* parent, int k, const TextIdTable& captions);

}  // namespace pelm
