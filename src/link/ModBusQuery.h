#pragma once

#include <cstdint>

namespace pelm {

// The one device request of the program: sends one Modbus request to a slave
// over the current link (LinkSettings.LinkType: 1 serial port, 2 VU41 adapter,
// 3 TCP), in ASCII framing when the modem or server connection is configured,
// and answers true when a good reply is in RxBuf. Never retries, but for a read whose reply
// the link proved another request's (OutOfStep: void, nothing of it in RxBuf): that read goes
// once more, when the link is quiet (not one that moves the controller's cursor: CursorRead).
//   address  slave address 0 to 255 (the instrument slot)
//   function 3, 4, 6, 7, 16, 17 or 18
//   reg      register number counted from 1 (ignored by 7, 17 and 18)
//   countOrValue register count (3, 4, 16) or value to write (6); a fraction is
//            rounded half to even
// A failure is written to the debug log as "[SER] Err ", "[USB] Err " or
// "[TCP] Err ", the result code and "(address.function.register.count)". A
// request made while another one waits for its reply (from a window handler)
// answers false at once with code -7 and leaves the buffers alone. The two
// trailing arguments that some callers pass change nothing.
[[nodiscard]] bool ModBusQuery(int address, int function, int32_t reg, double countOrValue,
                               int expectedLength = 0, bool flag = false);

// At the end of a pass, before the values it read are stored, shown, written back or judged: a
// look, without waiting, at the link in use for bytes that came after the last answer (its
// request's own reply, or a copy). They void that answer (ReplyVoid); a quiet link costs no
// round of events. Does nothing while a request waits for its reply.
void LookAfterReplies();

// The result code of the last ModBusQuery (QueryResult): the byte count of a good reply, or
// why it failed.
[[nodiscard]] int16_t LastQueryResult();

// The last request brought no answer from the controller: no reply in time, a damaged reply
// (short, with a bad checksum, from another slave or function, of a wrong length), a reply
// proven another request's, or no link to send it on. A good reply and an exception reply are
// answers; a request refused at once as busy never went out and is neither. The same notion as
// LastAnsweredRequest's. A write held back unsent (QueryResult::EarlierVoid: the answer before it
// was proven void with its values in use) never went out either.
[[nodiscard]] bool LastQueryUnanswered();

// The controller answered the last request with a refusal (an exception reply): it heard the
// request and will not do it, so the same request sent again is refused again. An answer that
// the controller is busy, or has taken the request and is still at work on it, is no refusal.
[[nodiscard]] bool LastQueryRefused();

// The controller answered the last write that it has taken it and is still at work on it
// (exception 5): the write reached it and will be done, so it is not sent again.
[[nodiscard]] bool LastQueryAcknowledged();

// The requests that went to the link since the program started, counted from 1, and the number
// of the last one the controller answered: a good reply or a refusal (an exception reply). A
// request that met silence, a link down or a damaged reply was not answered; one refused at once
// as busy never went to the link and is not counted.
[[nodiscard]] uint64_t RequestsSent();
[[nodiscard]] uint64_t LastAnsweredRequest();

// The writes (functions 6 and 16) that went out to the link since the program started. One that
// never left (held back, busy, silenced, no link) is not counted; one sent again after an
// out-of-step echo counts once.
[[nodiscard]] uint64_t WritesSent();

}  // namespace pelm
