#pragma once

namespace pelm {

// A session's end comes while nobody may sit at the machine: a wait for the operator (a message
// box, a modal window, a file or printer dialog) would keep the program from its way out for as
// long as nobody answers. Each such wait gets the answer the way out gives every window: its
// close. A message box closes with its escape answer (No, Cancel, or OK when it is alone), a
// window through its own close, which asks where unsent edits would be lost.
//
// Closes the window the innermost wait for the operator waits on, when that wait is the innermost
// wait of all (work under way inside it ends on its own once asked to). Each window is closed
// once: one that keeps itself open (its edits kept) is left to the operator. A modal window that
// holds an edit of the operator's (AsksAtClose: a value typed, an option changed) asks first, once,
// as every window with an edit asks at an end: kept, it stays and the session's end is over; it is
// let go without an answer only once the session insists (or nobody will ever answer), the debug
// log naming it. True when a window was closed.
bool CloseInnermostOperatorWait();

// Where no way out can be asked any more (the session ended before the main loop ran, or behind
// it), nobody will ever answer: from then on a window that keeps its close to itself (one that
// only its own buttons end, as the first installation's) ends at its close as its button that
// gives up would end it.
void NobodyAnswersFromNowOn();
[[nodiscard]] bool NobodyAnswers();

// No answer of the operator's can come: nobody answers any more, or the session insists on its
// end. A window's question is not asked then (its edit goes, the debug log naming the window), and
// a failure is logged rather than told.
[[nodiscard]] bool NoAnswerCanCome();

}  // namespace pelm
