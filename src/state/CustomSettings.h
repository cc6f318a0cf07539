#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace pelm {

// The edition's values from the customisation file.
struct CustomSettingsRecord {
    bool HidePwr = false;  // option word "HIDE_PWR"
    bool HideRes = false;  // option word "HIDE_RES"
    bool ShowCus = false;  // option word "SHOW_CUS"
    bool FromDev = false;  // going on line takes the access codes from the device
    bool CtrlDir = false;  // the structured setup controls access to its parameters
    int32_t CustPar = 0;   // custom-value mask: bit n - 1 set when custom value n (1 to 12) exists
    int32_t CustCod = 0;   // customer code; 1 selects the variant edition
    QString BackPic;       // full path of the main window's background picture, or empty
    QString CustOpt;       // raw option words
    std::array<QString, 5> FamilyName;   // by family code 1 to 4; element 0 unused
    std::array<QString, 5> FamilyNameB;  // copy of FamilyName, kept equal by every write
    std::array<QString, 2> ModelFmt1;    // model-name patterns for 8 and 12 steps
    std::array<QString, 2> ModelFmt2;
    std::array<QString, 2> ModelFmt3;
    std::array<QString, 3> ModelFmt4;  // model-name patterns for 3, 5 and 8 steps
    QString LogoPic;                   // full path of the about window's logo, or empty
    QString DefPass;                   // default user password
    QString DefLang;                   // default language code
    QString ExpPass;                   // expert password
    // The expert password that marks the edition whose controllers can block capacitive
    // set-points (seven upper-case letters).
    QString CapBlockMarker = QStringLiteral("CAPLOCK");
    QString WebLabel;
    QString ComName;  // company name; first level of the user-data folder
    QString ProNams;  // short product name; second level of the user-data folder
    QString ProNaml;  // long product name
    QString WebLink;
    int32_t ColSfon = 0;  // main window background; colours are 0x00BBGGRR
    int32_t ColTito = 0;  // device-name labels
    int32_t ColOtit = 0;  // second device-name labels
    int32_t ColLino = 0;  // device line
    // Company name of the edition whose Tarv and Nesk command items follow their own rules.
    QString FendraComName = QStringLiteral("Fendra");
    // The update server's base address (http or https) and the company name of the edition
    // that asks it for newer programs; the installation's defaults file may change both.
    QString UpdateServer = QStringLiteral("https://update.nerbis-electric.example");
    QString UpdateCompany = QStringLiteral("Nerbis Electric");

    bool operator==(const CustomSettingsRecord&) const = default;
};

inline CustomSettingsRecord CustomSettings;

// Rows of the Pelm alarm table: 11 when CustCod is 1, else 12.
inline int16_t AlarmCount = 12;

}  // namespace pelm
