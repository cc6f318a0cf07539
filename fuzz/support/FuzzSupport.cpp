/*
 * Gives every fuzz target the same quiet surroundings: an offscreen application, prompts that
 * answer by default, a clock that moves only when told, and a serial port that opens but never
 * replies. Prepare puts these in place once per process. After that, MessagesShown and
 * ForgetMessagesShown let a target check what the operator would have been told. Scratch files,
 * file reading and Pieces help targets turn raw bytes into files and parts. NoPainting and
 * UseQuietSerialPort let a target switch drawing off, or put the quiet port back, for its own
 * span.
 */
#include "support/FuzzSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include "base/Clock.h"
#include "base/Prompts.h"
#include "base/TextFile.h"
#include "core/CoreBindings.h"
#include "link/SerialPort.h"

namespace pelm::fuzz {
namespace {

// Virtual time: a pause or a wait moves it on at once.
class VirtualClock final : public Clock {
  public:
    qint64 monotonicMs() const override { return now_; }
    // A fixed starting date plus the same count monotonicMs gives, so wall time and monotonic time
    // always move together and repeat from run to run.
    QDateTime now() const override {
        return QDateTime(QDate(2026, 1, 5), QTime(8, 0)).addMSecs(now_);
    }
    // At least 1 ms per pause, so a loop that waits 0 ms still moves time on. For example,
    // sleepMs(0) adds 1.
    void sleepMs(qint64 ms) override { now_ += std::max<qint64>(ms, 1); }
    // Moves time by exactly the given amount, with no minimum, unlike sleepMs.
    void advance(qint64 ms) { now_ += ms; }

  private:
    qint64 now_ = 1000;
};

// The messages the silent prompts were given (the last few).
QStringList& shownMessages() {
    static QStringList shown;
    return shown;
}

// Answers every question with its default and shows nothing, but keeps the messages' texts.
class SilentPrompts final : public Prompts {
  public:
    void message(const QString& text, const QString&, PromptIcon) override {
        // Only the latest 64 messages are kept. The 65th message drops the oldest, so the list
        // never grows past 64.
        constexpr qsizetype kKept = 64;
        if (shownMessages().size() >= kKept) {
            shownMessages().removeFirst();
        }
        shownMessages() << text;
    }
    // Every question gets its negative answer: false for a yes/no or an OK/Cancel question, and
    // Cancel where cancel is offered.
    bool question(const QString&, const QString&) override { return false; }
    PromptAnswer questionWithCancel(const QString&, const QString&) override {
        return PromptAnswer::Cancel;
    }
    bool okCancel(const QString&, const QString&, PromptIcon) override { return false; }
    void beep() override {}
};

// A serial port that opens and stays silent: reading a settings file opens its port.
class QuietSerialPort final : public SerialPort {
  public:
    // Opening always succeeds and is remembered. Writing succeeds only while the port is open, and
    // reading always gives nothing.
    bool open(const QString&, const SerialSettings&, QString*) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    QByteArray readAll() override { return {}; }
    void discardInput() override {}
    bool write(const QByteArray&) override { return open_; }
    bool carrierDetect() const override { return false; }

  private:
    bool open_ = false;
};

QuietSerialPort& quietSerialPort() {
    static QuietSerialPort port;
    return port;
}

// Swallows the requests to paint, the paint events themselves and the exposures of windows that
// would draw them whole.
class PaintFilter final : public QObject {
  public:
    // Returning true swallows the event. Every other type of event passes on.
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        return type == QEvent::Paint || type == QEvent::UpdateRequest ||
               type == QEvent::UpdateLater || type == QEvent::Expose;
    }
};

PaintFilter& paintFilter() {
    static auto* const filter = new PaintFilter;  // lives as long as the process
    return *filter;
}

VirtualClock& virtualClock() {
    static VirtualClock clock;
    return clock;
}

}  // namespace

void Prepare() {
    // The static lambda runs only on the first call, and later calls do nothing.
    static const bool ready = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // An application is made only when none exists, so a host that already made its own keeps
        // it. The argc and argv given to QApplication are static because they must stay valid for
        // as long as the application lives.
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "pelm_fuzz";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);  // lives as long as the process
            BindCoreOperations();
        }
        // Static, so the prompts outlive every target that uses them.
        static SilentPrompts silent;
        setPrompts(&silent);
        setClock(&virtualClock());
        setSerialPort(&quietSerialPort());
        return true;
    }();
    (void)ready;
}

QStringList MessagesShown() {
    return shownMessages();
}

void ForgetMessagesShown() {
    shownMessages().clear();
}

QString ScratchFolder() {
    // Made on the heap and never destroyed, so the folder is not removed during the run and every
    // call gives the same path.
    static QTemporaryDir* dir = new QTemporaryDir;
    return dir->path();
}

QString WriteScratchFile(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(ScratchFolder()).filePath(name);
    QFile file(path);
    // When the file cannot be opened, nothing is written, but the path is still returned.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
    return path;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList LinesOf(const QByteArray& bytes) {
    return splitTextLines(textOfFileBytes(bytes));
}

// Pieces are the runs of bytes between separators. For example, "a", FF FE, "b", FF FE gives "a",
// "b" and an empty last piece. Input with no separator, empty input included, gives one piece
// holding all of it.
QList<QByteArray> Pieces(const QByteArray& input) {
    QList<QByteArray> pieces;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = input.indexOf("\xFF\xFE", from);
        if (at < 0) {
            pieces.append(input.mid(from));
            return pieces;
        }
        pieces.append(input.mid(from, at - from));
        // The search starts again just past both separator bytes. So FF FE FF FE gives three empty
        // pieces.
        from = at + 2;
    }
}

NoPainting::NoPainting() {
    // The filter is installed on the application object, so it sees the events of every object in
    // the process. This needs the application that Prepare makes.
    QCoreApplication::instance()->installEventFilter(&paintFilter());
}

NoPainting::~NoPainting() {
    QCoreApplication::instance()->removeEventFilter(&paintFilter());
}

void UseQuietSerialPort() {
    // The same port Prepare installed, so it keeps its open state between calls.
    setSerialPort(&quietSerialPort());
}

void AdvanceClock(qint64 ms) {
    virtualClock().advance(ms);
}

}  // namespace pelm::fuzz
