/*
 * Replaces the main loop's operations with recorders. Recorder splits a function type into its
 * return and argument types and makes a lambda that records the operation's name, adds the ArgText
 * of each argument in parentheses when it has any, and returns a value-initialised result. The
 * constructor fills each entry listed by PELM_LOOP_OPERATIONS this way, replaces GoOnline and
 * GoOffline, then installs the table and itself as the event pump.
 */
#include "support/RecordingLoopOps.h"

#include "state/CurrentInstrument.h"

namespace pelm::test {
namespace {

// Left undefined: only the function-type specialization below can be used.
template <typename Signature>
struct Recorder;

template <typename R, typename... Args>
struct Recorder<R(Args...)> {
    static std::function<R(Args...)> make(RecordingLoopOps* self, const char* name) {
        return [self, name](Args... args) -> R {
            QString line = QLatin1String(name);
            if constexpr (sizeof...(Args) > 0) {
                // Each argument goes through its ArgText overload, in order; ShowForm("frmTest",
                // FormShow::Owned) is recorded as "ShowForm(frmTest,Owned)".
                const QStringList texts{ArgText(args)...};
                line += QLatin1Char('(') + texts.join(QLatin1Char(',')) + QLatin1Char(')');
            }
            self->record(line);
            if constexpr (!std::is_void_v<R>) {
                // R{} gives false, 0 or an empty text.
                return R{};
            }
        };
    }
};

}  // namespace

QString ArgText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString ArgText(const QString& value) {
    return value;
}

QString ArgText(FormShow value) {
    switch (value) {
        case FormShow::Owned:
            return QStringLiteral("Owned");
        case FormShow::Free:
            return QStringLiteral("Free");
        case FormShow::Modal:
            return QStringLiteral("Modal");
        case FormShow::ModalFree:
            return QStringLiteral("ModalFree");
    }
    // A value outside the four enumerators is recorded as an empty text.
    return {};
}

RecordingLoopOps::RecordingLoopOps() {
#define PELM_RECORD_OPERATION(name, signature) ops.name = Recorder<signature>::make(this, #name);
    PELM_LOOP_OPERATIONS(PELM_RECORD_OPERATION)
#undef PELM_RECORD_OPERATION
    ops.GoOnline = [this] {
        record(QStringLiteral("GoOnline"));
        CurrentInstrument.Online = true;
    };
    ops.GoOffline = [this] {
        record(QStringLiteral("GoOffline"));
        CurrentInstrument.Online = false;
    };
    // Installed only once the table is complete.
    setLoopOps(&ops);
    setEventPump(this);
}

RecordingLoopOps::~RecordingLoopOps() {
    setLoopOps(nullptr);
    setEventPump(nullptr);
}

void RecordingLoopOps::pump() {
    record(QStringLiteral("events"));
    // Counted before the handler runs, so the first call after a clear passes 1.
    ++events_;
    if (onEvents) {
        onEvents(events_);
    }
}

}  // namespace pelm::test
