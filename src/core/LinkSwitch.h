#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace pelm {

// Switching the active link (1 serial port, 2 VU41 adapter, 3 TCP), applying
// the connection chosen in the options window, filling that window's
// connection page, and the status-bar panel "Settings".

// The options window's connection page as values.
struct ConnectionPage {
    int16_t portIndex = -1;     // OptPort: entry k is port k + 1
    int16_t speedIndex = -1;    // OptSpeed: 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200
    int16_t parityIndex = -1;   // OptPar: 0 none, 1 odd, 2 even; -1 none chosen (filling: keep)
    int16_t linkTab = 0;        // SSTabCom: link type - 1
    std::array<QString, 4> ip;  // txtIP(0) to txtIP(3)
    QString tcpPort;            // txtPort
    bool server = false;        // chkServer
    bool modem = false;         // chkModem
    QString mdmInit;            // txtMdmInit
};

// What link switching does to the options window's connection page. The window
// sets these while it exists; an unset hook does nothing.
struct ConnectionPageHooks {
    std::function<bool()> visible;                        // the window is shown
    std::function<void(const ConnectionPage&)> show;      // fill the page
    std::function<bool()> modemTicked;                    // chkModem
    std::function<void(bool)> setModemTicked;             // chkModem
    std::function<void(const QString&)> setModemCaption;  // chkModem
    std::function<void(const QString&)> setMdmInit;       // txtMdmInit
    std::function<void(bool)> setUsbTimer;                // timerUSB
    std::function<void(bool)> setTcpTimer;                // timerTCP
    // pbUSB 0; lblStatoUsbConn and lblStatoUsbLed empty, button-face colour.
    std::function<void()> clearUsbState;
    // lblStatoUsbConn shows the caption; both panels get the colour.
    std::function<void(const QString&, const QColor&)> showUsbState;
};

inline ConnectionPageHooks ConnectionPageWindow;

// The adapter status panels' colour when no adapter answers.
inline const QColor kUsbAbsentColour{0x94, 0x94, 0x94};
// Their colour while the adapter is looked for and reset, before its first status answers.
inline const QColor kUsbLookingColour{0xFF, 0xFF, 0x80};

// Closes the active link, makes linkType the active one and opens it, then
// writes the "Settings" panel. An unknown link type changes nothing.
void CambiaConnessione(uint8_t linkType);

// Takes the page's connection choice into LinkSettings (the link type is the
// one the tabs made active), opens the serial port for the serial link, then
// writes the "Settings" panel.
void ApplicaOpzioniConnessione(const ConnectionPage& page);

// The connection page as LinkSettings and the serial port hold it.
[[nodiscard]] ConnectionPage ConnectionPageFromSettings();

// Fills the options window's connection page and re-establishes the active link.
void CaricaOpzioniConnessione();

// The status-bar panel "Settings" (not written in modem mode).
void MostraImpostazioniCom();
[[nodiscard]] QString SettingsPanelText();

// The caption of chkModem and ModemState.MultiStation from the box.
void AggiornaCaptionModem();

}  // namespace pelm
