#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace pelm {

// The AT dialogue with the modem on the link's serial port. One exchange at a time; every
// wait keeps window events flowing, and ModemState.BreakRequest (raised through
// RequestModemBreak) ends it.

// Sends ModemState.PendingCmd and CR, then gathers the reply into ModemState.Reply. True when
// the reply holds the expected text (case-sensitive) and ends with LF within the time-out.
// The call window's gauge shows the share of the time-out that has passed.
[[nodiscard]] bool SendAtCommand(const QString& expected, double timeoutSeconds);

// Waits without time limit until the modem sends the expected text and a final LF, or until
// a break is requested; the outcome is ModemState.RingSeen.
void WaitModemText(const QString& expected);

// Wakes the modem ("ATE0", three tries of 1 s) and sends the user's initialisation string.
// False when the modem never answered; the outcome of the init string does not count. An
// init string holding control characters is never sent.
[[nodiscard]] bool ModemInit();

// Leaves the data state when there is carrier, hangs up ("ATH0") and takes the program off
// line. The exchange always runs to its own end: a break requested before it started does
// not cut it short.
void ModemHangUp();

// The program holds a modem connection: Connected is set and the carrier is present.
[[nodiscard]] bool ModemConnectionHeld();

// The modem holds a line, whether or not the program counts the call as its own (a dial that
// timed out may connect afterwards): the carrier is present, and the program holds the
// connection or a modem has answered on the port. A carrier on a port where no modem ever
// answered (a floating line) is no line held.
[[nodiscard]] bool ModemLineHeld();

// The status-bar panel "Modem" from modem mode, carrier, Connected and the station name: empty
// until a modem has answered, and emptied within a second once modem mode goes off.
void ShowModemStatus();

// Raises ModemState.BreakRequest and wakes the wait under way.
void RequestModemBreak();

// Looks at the carrier while a modem connection is held: a lost carrier clears Connected,
// takes the program off line and refreshes the status panel. A timer calls it once a
// second while the connection lasts; false when the carrier was found lost.
bool CheckModemCarrier();

// Starts (or stops) the carrier watch.
void WatchModemCarrier(bool on);

// A phone number holds only dialling characters: digits, blanks, + * # , ( ) - . and the
// dial modifiers W P T ! @; nothing that a modem could take as another command.
[[nodiscard]] bool IsDiallingNumber(const QString& number);

// The station a dialled number reaches, as its dialling digits ("+", "*" and "#" included):
// blanks, separators and the modifiers of the dial (tone, pulse, pause, wait, flash) do not
// change it, so "030 1234", "030-1234" and "T0301234" are the station of "0301234".
[[nodiscard]] QString DialledStation(const QString& number);

// An init string holds no control characters (a CR would end the command early and let a
// second command through).
[[nodiscard]] bool IsSafeInitString(const QString& init);

// How a modem wait sleeps between two looks at the port: until bytes arrive, a break is
// requested or ms milliseconds pass. Tests install one that moves virtual time; an empty
// function restores the real one.
using ModemIdleFunction = std::function<void(qint64 ms)>;
void SetModemIdle(ModemIdleFunction idle);

// Emits woken() when a break is requested, so that a sleeping wait returns at once.
class ModemEvents : public QObject {
    Q_OBJECT

  Q_SIGNALS:
    void woken();
};

[[nodiscard]] ModemEvents& modemEvents();

}  // namespace pelm
