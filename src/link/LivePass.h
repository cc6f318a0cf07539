#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <utility>

namespace pelm {

// One pass of the live poll, and the one place where what it took from answers is committed. A
// reply on a link without transaction ids can be proven another request's only afterwards (bytes
// that follow it, found before the next request or at a look), so a value taken during the pass
// may turn out to be another request's. Each reader notes, as it takes a value, how to make that
// value unknown; the pass's end looks at the link once and makes unknown, for this pass, every
// value whose answer was voided, with a debug-log line. The next pass reads it again.
class LivePass {
  public:
    // name tags the debug log's lines (the pass's own, e.g. "[LeggoDev_Ciclo]"). A pass opened
    // while another is under way (a job's read inside a poll pass's wait) keeps its own takings
    // until it ends; what is taken then goes to the pass opened last.
    explicit LivePass(QString name);
    // Commits what is left to commit, unless the pass was abandoned: however the pass is left,
    // what it took is judged.
    ~LivePass();
    LivePass(const LivePass&) = delete;
    LivePass& operator=(const LivePass&) = delete;

    // At the end of the pass: one look, without waiting, at the link for bytes after the last
    // answer, then every value whose answer was proven another request's is made unknown; a
    // pass that took nothing does not look. Answers how many were. Only the pass opened last
    // commits (0 otherwise). A reader that uses the count commits by hand; the pass's end commits
    // what is left.
    int commit();

    // The program ends under the pass: what it took goes with it, judged by nobody, and its
    // end looks at nothing.
    void abandon();

  private:
    QString name_;
    std::size_t depth_ = 0;
    bool abandoned_ = false;
};

// Whether a pass is under way (its takings are noted).
[[nodiscard]] bool LivePassUnderWay();

// Notes, in the pass opened last, that a value was taken from the last answer the link handed
// over; nothing when that request took no answer.
void NoteTaking(QString what, std::function<void()> unknown);

// The value just taken came from the last answer the link handed over (LastReplyNumber): should
// that answer be proven void by the pass's end, unknown() makes the value unknown, as a read that
// failed leaves it. what names the value in the debug log. Outside a pass (a window's own job)
// nothing is noted, and neither the name nor the action is made: every poll read comes here.
template <typename Unknown>
void TookFromLastAnswer(QStringView what, Unknown&& unknown) {
    if (!LivePassUnderWay()) {
        return;
    }
    NoteTaking(what.toString(), std::function<void()>(std::forward<Unknown>(unknown)));
}

// The same for one of a numbered kind: named "what number" in the debug log.
template <typename Unknown>
void TookFromLastAnswer(QStringView what, qint64 number, Unknown&& unknown) {
    if (!LivePassUnderWay()) {
        return;
    }
    NoteTaking(what.toString() + QLatin1Char(' ') + QString::number(number),
               std::function<void()>(std::forward<Unknown>(unknown)));
}

}  // namespace pelm
