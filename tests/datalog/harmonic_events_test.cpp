// The Pelm harmonic-event records read from a simulated controller into the harmonic events
// window and the FFT window: the requests in order, what each panel shows, and the failures.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <memory>

#include "base/DeviceJob.h"
#include "base/OpenWindows.h"
#include "base/Twips.h"
#include "core/RequestDispatch.h"
#include "datalog/EventChart.h"
#include "datalog/EventLog.h"
#include "datalog/EventViewsFixture.h"
#include "datalog/HarmonicEvents.h"
#include "datalog/frmFFT.h"
#include "datalog/frmHarEve.h"
#include "sim/SimFault.h"
#include "sim/SimPelmEvents.h"
#include "state/AccessFlags.h"
#include "state/DeviceStatus.h"
#include "support/QtPrinters.h"
#include "texts/Texts.h"
#include "ui/main/AccessLevelDisplay.h"

namespace pelm::test {
namespace {

using sim::Fault;
using sim::SimPelmEvents;

// Register that the ring read asks first, one register wide. Its value is the slot of the newest
// event, and the ring is walked back from there.
constexpr int kNewestIndex = 0x2012;
// Register that holds the newest event's duration. It is read once, for panel 0 only, right after
// that panel's header.
constexpr int kNewestDuration = 0x1A80;
// Register that the live capture writes nine registers to, with function 6, before slot 8 is read.
constexpr int kCapture = 0x300D;

// First register of a slot's record, with records 400 registers apart. For example, Base(3) is
// 0x4000 + 1200 and Base(5) is 0x4000 + 2000.
int Base(int slot) {
    return 0x4000 + 400 * slot;
}

// The header text helpers. The date keeps a year the device stored; when the stored year is 0,
// only the case with a zero sw and thisYear 2026 takes "26" from thisYear, and the other zero-year
// cases print "00".
TEST(HarmonicEventText, DateAndTimeOfTheHeader) {
    struct Case {
        uint8_t day, month, year;
        int16_t sw;
        int thisYear;
        const char* date;
    };
    const Case cases[] = {
        {5, 3, 14, 8, 2026, "05-03-14"},
        {5, 3, 0, 0, 2026, "05-03-26"},  // a year the device did not keep
        {5, 3, 0, 8, 2026, "05-03-00"},
        {5, 3, 0, 0, 2100, "05-03-00"},
        {31, 12, 99, 0, 2026, "31-12-99"},
    };
    for (const Case& c : cases) {
        HarmonicEventHeader h;
        h.day = c.day;
        h.month = c.month;
        h.year = c.year;
        EXPECT_EQ(HarmonicEventDate(h, c.sw, c.thisYear), QLatin1String(c.date));
    }
    // A raw 14-byte header. The duration 258 is 1 × 256 + 2, from the last two bytes read high
    // byte first.
    const std::array<uint8_t, 14> bytes{0, 7, 0, 2, 9, 7, 14, 5, 3, 14, 0, 45, 1, 2};
    const HarmonicEventHeader h = DecodeHarmonicHeader(bytes);
    EXPECT_EQ(h.peak, 7);
    EXPECT_EQ(h.type, 2);
    EXPECT_EQ(HarmonicEventTime(h), QStringLiteral("14:07:09"));
    EXPECT_EQ(h.phaseReference, 45);
    EXPECT_EQ(h.duration, 258);
}

// Offsets follow the case comments. For 128 samples, phase 45 alone gives 45 / 11.25 = 4 for
// connections 1 and 3, and 17 gives 1.51, which rounds to 2. For 64 samples the step is 22.5. The
// shift is a fraction of the period: 32 of 128 or 16 of 64 is a quarter, and 96 of 128 is three
// quarters.
TEST(HarmonicEventText, WaveAlignment) {
    struct Case {
        uint16_t phase;
        int16_t connection;
        bool shifted;
        int samples;
        int offset, shift;
    };
    const Case cases[] = {
        {45, 1, false, 128, 4, 0},    {45, 3, false, 128, 4, 0},
        {45, 0, false, 128, 100, 32},  // (45 + 1080) / 11.25
        {45, 2, true, 128, 164, 96},   // (45 + 1800) / 11.25; a quarter and a half period
        {45, 4, false, 64, 50, 16},    // (45 + 1080) / 22.5
        {17, 1, false, 128, 2, 0},     // 1.51 to the nearest
        {0, 1, true, 64, 32, 32},
    };
    for (const Case& c : cases) {
        const WaveAlignment w = AlignWave(c.phase, c.connection, c.shifted, c.samples);
        EXPECT_EQ(w.offset, c.offset) << c.phase << " " << c.connection;
        EXPECT_EQ(w.shift, c.shift) << c.phase << " " << c.connection;
    }
}

// Fixture for the harmonic-event tests. It builds a Pelm in unit 1 whose nine records are filled,
// and it compares the requests sent against traces built from the register layout in recordReads.
class HarmonicEventsTest : public EventViewsTest {
  protected:
    // A three-phase Pelm of 128 samples per period, connection type 1, every slot an event.
    sim::SimController* pelm(int model = 2, bool threePhase = true) {
        sim::SimController* c = device(1, sim::Family::Pelm, model);
        // The wave globals follow the model's sample count. WavePoints is twice WaveSamples
        // because each period is drawn twice in a row.
        const int samples = sim::pelmWaveSamples(model);
        WaveSamples = static_cast<int16_t>(samples);
        WavePoints = static_cast<int16_t>(2 * samples);
        DeviceStatus.ThreePhase = threePhase;
        DeviceStatus.Read = true;  // as its status read told
        InstrumentTable[1].ConnectionType = 1;  // as its nominal reads told
        InstrumentTable[1].VoltageWaveShift = false;
        // Slots 0 to 6 form the ring, slot 7 is the HI record and slot 8 is the record the live
        // capture reads. All nine are written so that every read finds an event.
        for (int slot = 0; slot <= 8; ++slot) {
            SimPelmEvents::writeHarmonicEvent(*c, slot, SimPelmEvents::sampleEvent(slot, samples));
        }
        // The requests are cleared so that requests() holds only what the code under test sends.
        sim_.engine.clearRequests();
        return c;
    }

    // The requests of one record: header, the newest duration for panel 0, the spectra, the
    // samples.
    static QStringList recordReads(int slot, bool panel0, int voltages = 3, int samples = 128) {
        // The header takes 7 registers. With three voltages and 128 samples a record then takes 4
        // spectrum reads and 4 × 4 sample reads, which is 21 requests, or 22 when panel 0 adds the
        // duration.
        QStringList out{trace(1, 4, Base(slot), 7)};
        if (panel0) {
            out << trace(1, 4, kNewestDuration, 1);
        }
        // The channel loop runs from 0 to voltages inclusive, so a three-phase unit reads four
        // channels and a single-phase unit reads two. Each spectrum is 16 registers at +8 + 16 ×
        // channel.
        for (int ch = 0; ch <= voltages; ++ch) {
            out << trace(1, 4, Base(slot) + 8 + 16 * ch, 16);
        }
        for (int ch = 0; ch <= voltages; ++ch) {
            // Each channel's samples start at +128 + 64 × channel and span samples / 2 registers,
            // read 16 at a time. That is 4 reads for 128 samples and 2 reads for 64.
            for (int k = 0; k < samples / 2; k += 16) {
                out << trace(1, 4, Base(slot) + 128 + 64 * ch + k, 16);
            }
        }
        return out;
    }

    static frmHarEve* harEve() { return qobject_cast<frmHarEve*>(FindForm("frmHarEve")); }
    static frmFFT* fft() { return qobject_cast<frmFFT*>(FindForm("frmFFT")); }

    // The pending flag is raised around the read, as a queued request would raise it, and lowered
    // afterwards so that no request stays pending for the next step.
    void readRing() {
        PendingRequests.HarEvents = true;
        LeggoDev_HarEve();
        PendingRequests.HarEvents = false;
    }

    // The request number is a slot plus 1 for a spectrum, or plus 129 for a wave, as the window's
    // chart clicks set it. The slot passed here is request - 1, so detail(3) reads slot 2.
    void detail(int request) {
        PendingRequests.EventDetail = static_cast<int16_t>(request);
        int16_t slot = static_cast<int16_t>(request - 1);
        LeggoDev_EventRecord(slot, 8, QStringLiteral("frmFFT"));
        PendingRequests.EventDetail = 0;
    }
};

TEST_F(HarmonicEventsTest, RingIsReadNewestFirstThenTheHiEvent) {
    struct Case {
        int newest;
        std::array<int, 7> slots;
    };
    // The ring is read newest first and wraps within 0 to 6. For example, newest 4 gives the order
    // 4, 3, 2, 1, 0, 6, 5.
    for (const Case& c : {Case{0, {0, 6, 5, 4, 3, 2, 1}}, Case{4, {4, 3, 2, 1, 0, 6, 5}}}) {
        sim::SimController* device = pelm();
        device->setRegister(kNewestIndex, static_cast<quint16>(c.newest));
        readRing();
        QStringList expected{trace(1, 4, kNewestIndex, 1)};
        for (int i = 0; i < 7; ++i) {
            expected << recordReads(c.slots[static_cast<size_t>(i)], i == 0);
            EXPECT_EQ(HarEventSlots[static_cast<size_t>(i)], c.slots[static_cast<size_t>(i)]);
        }
        // After the seven ring records comes the HI record in slot 7. The total is 1 + 22 + 6 × 21
        // + 21 = 170 requests.
        expected << recordReads(7, false);
        EXPECT_EQ(requests(), expected);
        EXPECT_EQ(requests().size(), 170);
        EXPECT_TRUE(harEve()->cmdExit()->isEnabled());
    }
}

TEST_F(HarmonicEventsTest, OnlyTheKnownEventTypesAreNamed) {
    sim::SimController* device = pelm();
    // Type 4 would otherwise take text 2189, the FFT window's "LIVE".
    const std::pair<quint16, const char*> cases[] = {
        {1, "Overload"}, {2, "Voltage THD"}, {3, "Current THD"}, {4, ""}, {255, ""}};
    // Slot 3 is rewritten before each read, so each pass shows only the type set on that pass.
    for (const auto& [type, name] : cases) {
        SimPelmEvents::HarmonicEvent e = SimPelmEvents::sampleEvent(3, 128);
        e.type = type;
        SimPelmEvents::writeHarmonicEvent(*device, 3, e);
        device->setRegister(kNewestIndex, 4);  // slot 3 in panel 1
        readRing();
        EXPECT_EQ(harEve()->panel(1).Label2->text(), QLatin1String(name)) << type;
    }
}

// Sample event 3 is filled with known header values. The amount and the duration are shown
// zero-padded to three digits.
TEST_F(HarmonicEventsTest, PanelShowsTheHeaderTheSpectrumAndTheAlignedWaves) {
    sim::SimController* device = pelm();
    SimPelmEvents::HarmonicEvent e = SimPelmEvents::sampleEvent(3, 128);
    e.peak = 7;
    e.type = 2;
    e.day = 5, e.month = 3, e.year = 14, e.hour = 14, e.minute = 7, e.second = 9;
    e.duration = 42;
    e.phaseReference = 45;  // four samples
    SimPelmEvents::writeHarmonicEvent(*device, 3, e);
    device->setRegister(kNewestIndex, 4);  // slot 3 in panel 1
    device->setRegister(kNewestDuration, 5);
    readRing();
    const EventPanelControls p = harEve()->panel(1);
    EXPECT_EQ(p.Label2->text(), GetText(2187));
    EXPECT_EQ(p.OvrlAmp->text(), QStringLiteral("007"));
    EXPECT_EQ(p.OvrlDate->text(), QStringLiteral("05-03-14"));
    EXPECT_EQ(p.OvrlTime->text(), QStringLiteral("14:07:09"));
    EXPECT_EQ(p.OvrlDura->text(), QStringLiteral("042"));
    // The newest event's duration comes from its own register.
    EXPECT_EQ(harEve()->panel(0).OvrlDura->text(), QStringLiteral("005"));

    // The spectrum chart has 31 rows and 4 columns, one column per channel. Chart values are
    // indexed from 1, so event harmonic j sits at row j + 1.
    EXPECT_EQ(p.grpFFT->rowCount(), 31);
    EXPECT_EQ(p.grpFFT->columnCount(), 4);
    for (int ch = 0; ch < 4; ++ch) {
        for (int j = 0; j < 31; ++j) {
            EXPECT_EQ(p.grpFFT->value(j + 1, ch + 1), e.fft[ch][j]) << ch << " " << j;
        }
    }
    // The wave chart's 256 rows are two periods of 128 samples. With phase reference 45 the offset
    // is 4, so row k + 1 shows sample (k + 4) mod 128; for example, row 125 shows sample 0.
    EXPECT_EQ(p.grpWave->rowCount(), 256);
    EXPECT_EQ(p.grpWave->columnCount(), 4);
    for (int k = 0; k < 256; ++k) {
        const auto sample = static_cast<size_t>((k + 4) % 128);
        EXPECT_EQ(p.grpWave->value(k + 1, 1), e.samples[0][sample]) << k;
        EXPECT_EQ(p.grpWave->value(k + 1, 3), e.samples[2][sample]) << k;
    }
}

// Connection type 0 moves the current a quarter period beyond the voltage offset.
TEST_F(HarmonicEventsTest, CurrentIsMovedAQuarterPeriodForConnectionTypesWithoutNeutral) {
    sim::SimController* device = pelm();
    InstrumentTable[1].ConnectionType = 0;
    SimPelmEvents::HarmonicEvent e = SimPelmEvents::sampleEvent(1, 128);
    e.phaseReference = 0;  // offset 1080 / 11.25 = 96, current a further 32
    SimPelmEvents::writeHarmonicEvent(*device, 8, e);
    // Showing the FFT window with no detail request pending must not create it. This shows that
    // the window appears below only because of the request.
    ShowForm(QStringLiteral("frmFFT"), FormShow::Free);  // no request pending: no window
    ASSERT_EQ(fft(), nullptr);
    detail(9);
    ASSERT_NE(fft(), nullptr);
    EventChart* wave = fft()->grpWave();
    for (int k : {0, 31, 32, 200}) {
        // Column 1 is offset by 96 + 32 = 128, which wraps to 0, so row k + 1 holds sample k.
        // Column 2 keeps the plain offset of 96.
        EXPECT_EQ(wave->value(k + 1, 1), e.samples[0][static_cast<size_t>((k + 128) % 128)]);
        EXPECT_EQ(wave->value(k + 1, 2), e.samples[1][static_cast<size_t>((k + 96) % 128)]);
    }
}

// The waves are aligned by the connection type and the wave shift: while the shift is unknown
// (the flags read refused), no wave is drawn on a guess; the spectrum is still shown.
TEST_F(HarmonicEventsTest, NoWaveIsDrawnWhileItsAlignmentIsUnknown) {
    sim::SimController* device = pelm();
    // Emptying the optional shift stands for a flags read that did not answer.
    InstrumentTable[1].VoltageWaveShift.reset();
    SimPelmEvents::writeHarmonicEvent(*device, 8, SimPelmEvents::sampleEvent(1, 128));
    detail(9);
    ASSERT_NE(fft(), nullptr);
    EXPECT_EQ(fft()->grpWave()->rowCount(), 0);
    EXPECT_GT(fft()->grpFFT()->rowCount(), 0);
}

// In the first read, newest index 0 makes panel 2 show slot 5.
TEST_F(HarmonicEventsTest, EmptySlotKeepsTheEventTypeCaptionAndZeroesTheCharts) {
    sim::SimController* device = pelm();
    device->setRegister(kNewestIndex, 0);
    readRing();
    const EventPanelControls p = harEve()->panel(2);  // slot 5
    const QString caption = p.Label2->text();
    // Zeroing the register one past slot 5's base makes the record count as empty.
    device->setRegister(static_cast<quint16>(Base(5) + 1), 0);  // the slot empties
    sim_.engine.clearRequests();
    readRing();
    // The newest index, panel 0 with its duration, panel 1, then only the empty slot's header.
    const qsizetype panel2 = 1 + 22 + 21;
    EXPECT_EQ(requests()[panel2], trace(1, 4, Base(5), 7));
    EXPECT_EQ(requests()[panel2 + 1], trace(1, 4, Base(4), 7));
    // Each header label of the empty slot shows text 2184, while the event-type caption keeps its
    // earlier text.
    for (QLabel* label : {p.OvrlAmp, p.OvrlDate, p.OvrlTime, p.OvrlDura}) {
        EXPECT_EQ(label->text(), GetText(2184));
    }
    EXPECT_EQ(p.Label2->text(), caption);
    for (int r = 1; r <= 31; ++r) {
        EXPECT_EQ(p.grpFFT->value(r, 1), 0);
    }
    EXPECT_EQ(p.grpWave->value(10, 2), 0);
}

TEST_F(HarmonicEventsTest, SinglePhaseAnd64SampleModels) {
    struct Case {
        int model;
        bool threePhase;
        int voltages, samples;
    };
    // The cases are a single-phase unit with 128 samples, a three-phase unit with 64 samples and a
    // single-phase unit with 64 samples. A single-phase record reads 2 channels, which makes 1 + 2
    // + 2 × 4 = 11 requests at 128 samples. The grid has one row per channel plus a heading row.
    for (const Case& c : {Case{2, false, 1, 128}, Case{3, true, 3, 64}, Case{4, false, 1, 64}}) {
        pelm(c.model, c.threePhase);
        detail(3);  // slot 2
        EXPECT_EQ(requests(), recordReads(2, false, c.voltages, c.samples));
        EXPECT_EQ(fft()->grpFFT()->columnCount(), c.voltages + 1);
        EXPECT_EQ(fft()->grpWave()->rowCount(), 2 * c.samples);
        EXPECT_EQ(fft()->GriFFT()->rowCount(), c.voltages + 2);
        // Each period is drawn twice in a row.
        EventChart* wave = fft()->grpWave();
        EXPECT_EQ(wave->value(5, 2), wave->value(5 + c.samples, 2));
        // The FFT window is deleted so that the next case opens its own window, laid out for that
        // model.
        delete fft();
    }
}

TEST_F(HarmonicEventsTest, FailedReadsShowReadFailedAndTheOtherPanelsGoOn) {
    struct Case {
        const char* name;
        int reg;  // the read that fails once
    };
    // Each failing register is one of a record's three kinds of reads. Base(3) + 8 + 32 is channel
    // 2's spectrum. Base(3) + 128 + 16 is the second 16-register read of channel 0's samples.
    const Case cases[] = {
        {"header", Base(3)},
        {"spectrum of voltage 2", Base(3) + 8 + 32},
        {"samples of the current", Base(3) + 128 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimController* device = pelm();
        device->setRegister(kNewestIndex, 4);  // slot 3 in panel 1
        // A clean read comes first, so the panel holds values. The faulted pass must then replace
        // them rather than leave them empty.
        readRing();
        device->addFault(Fault::badChecksum().onRegister(c.reg).forTimes(1));
        readRing();
        const EventPanelControls p = harEve()->panel(1);
        for (QLabel* label : {p.OvrlAmp, p.OvrlDate, p.OvrlTime, p.OvrlDura}) {
            EXPECT_EQ(label->text(), ReadFailedText());
        }
        // After the failure the spectrum is zeroed, panel 2 keeps its values and the read still
        // reaches the HI header.
        EXPECT_EQ(p.grpFFT->value(3, 1), 0);
        EXPECT_NE(harEve()->panel(2).OvrlAmp->text(), ReadFailedText());
        EXPECT_TRUE(requests().contains(trace(1, 4, Base(7), 7)));
    }
}

TEST_F(HarmonicEventsTest, NewestIndexOutOfRangeOrUnreadLeavesTheRingUnread) {
    for (const bool fails : {false, true}) {
        sim::SimController* device = pelm();
        // The value 7 is outside the ring's 0 to 6. Either this or a failed index read stops the
        // ring from being read, so only the index and slot 7's record are requested.
        device->setRegister(kNewestIndex, 7);
        if (fails) {
            device->addFault(Fault::badChecksum().onRegister(kNewestIndex).forTimes(1));
        }
        readRing();
        EXPECT_EQ(requests(), QStringList({trace(1, 4, kNewestIndex, 1)}) + recordReads(7, false));
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(harEve()->panel(i).OvrlAmp->text(), ReadFailedText());
        }
        EXPECT_NE(harEve()->panel(7).OvrlAmp->text(), ReadFailedText());
    }
}

TEST_F(HarmonicEventsTest, ClosingTheWindowDuringTheRingWaitsForTheReadsEnd) {
    // Newest 6 puts slot 6 in panel 0 and slot 5 in panel 1, so the close happens as panel 1's
    // header is served.
    pelm()->setRegister(kNewestIndex, 6);
    PendingRequests.HarEvents = true;
    ShowForm(QStringLiteral("frmHarEve"), FormShow::Owned);
    QPointer<frmHarEve> window = harEve();
    bool closedUnderTheRead = false;
    // The connection's context is the window, so the handler goes away together with it.
    QObject::connect(&sim_.engine, &sim::SimEngine::requestHandled, window,
                     [&](const sim::SimRequest& r) {
                         if (r.reg == Base(5) && window) {
                             window->close();  // while panel 1's header is on its way
                             closedUnderTheRead = !window->isVisible();
                         }
                     });
    LeggoDev_HarEve();
    // The read is the window's job: the close waits for it, and ends it with the request under
    // way (the newest index, the first record with its duration, the second record's header).
    EXPECT_FALSE(closedUnderTheRead);
    // The 24 requests are the index, panel 0's 21 record reads, its duration and slot 5's header.
    EXPECT_EQ(requests().size(), 1 + 21 + 1 + 1);
    // Running the event loop lets the deferred close take effect once the read has ended.
    QCoreApplication::processEvents();
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmHarEve")));
}

// The Reset offered at a login goes with it as it ends (the login window, a pick whose
// controller's codes had granted it), the window open and not activated again.
TEST_F(HarmonicEventsTest, TheResetEndsWithTheLogin) {
    pelm(2, false);
    UserLogin = true;
    readRing();
    frmHarEve* w = harEve();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->btnReset()->isEnabled());
    // Ending the login and then refreshing the access display must take the Reset away from the
    // window without reopening it.
    EndLogin();
    MostraLivelloUtente();
    EXPECT_FALSE(w->btnReset()->isEnabled());
}

// Single-phase with phase-neutral wiring and no login, for the window's layout and the requests
// its controls queue.
TEST_F(HarmonicEventsTest, HarmonicEventsWindowLayoutAndRequests) {
    pelm(2, false);
    CurrentInstrument.PhaseNeutral = true;
    UserLogin = false;
    readRing();
    frmHarEve* w = harEve();
    EXPECT_EQ(w->windowTitle(), GetText(2178) + QStringLiteral(" - Bank 1"));
    EXPECT_EQ(w->labEveNr(0)->text(), GetText(2183) + QStringLiteral(" -0"));
    EXPECT_EQ(w->labEveNr(3)->text(), GetText(2183) + QStringLiteral(" -3"));
    EXPECT_EQ(w->labEveNr(7)->text(), GetText(2183) + QStringLiteral(" HI"));
    // Panels are 1850 twips apart, and the HI panel sits 400 twips below the steady step. So its
    // top is 7 × 1850 + 400 = 13350 below panel 0's top.
    EXPECT_DOUBLE_EQ(topTw(w->SSPanel3(3)) - topTw(w->SSPanel3(0)), 3 * 1850);
    EXPECT_DOUBLE_EQ(topTw(w->SSPanel3(7)) - topTw(w->SSPanel3(0)), 12950 + 400);
    // A single phase hides the legend entries of the phases that are absent.
    EXPECT_FALSE(w->legend().squares[2]->isVisibleTo(w));
    EXPECT_FALSE(w->legend().captions[3]->isVisibleTo(w));
    EXPECT_EQ(w->legend().captions[1]->text(), QStringLiteral("V L1-N"));
    EXPECT_FALSE(w->btnReset()->isEnabled());

    // At the end of the bar the HI panel lies wholly in view.
    w->VScroll1()->setValue(frmHarEve::kScrollMax);
    const double panelBottom =
        topTw(w->Frame1()) + topTw(w->SSPanel3(7)) + heightTw(w->SSPanel3(7));
    EXPECT_LE(panelBottom, heightTw(w->viewport()));
    EXPECT_GE(topTw(w->Frame1()) + topTw(w->SSPanel3(7)), 0);

    // A click on the spectrum asks for that slot + 1, and a click on the wave asks for the slot +
    // 129.
    Q_EMIT w->panel(2).grpFFT->clicked();
    EXPECT_EQ(PendingRequests.EventDetail, HarEventSlots[2] + 1);
    Q_EMIT w->panel(2).grpWave->clicked();
    EXPECT_EQ(PendingRequests.EventDetail, HarEventSlots[2] + 129);
    PendingRequests.EventDetail = 0;
    UserLogin = true;
    w->showLogin();
    // The Reset queues the "Hev" command. The events are read again only after that command is
    // served, so no reload is queued yet.
    w->btnReset()->click();
    EXPECT_EQ(PendingRequests.ResetCommand, QStringLiteral("Hev"));
    EXPECT_FALSE(PendingRequests.HarEvents);  // the reload follows the reset once served
    // Global state set in this test is restored at the end, so that later tests start from
    // defaults.
    PendingRequests = {};
    w->cmdRefresh()->click();
    EXPECT_TRUE(PendingRequests.HarEvents);
    PendingRequests = {};
    CurrentInstrument.PhaseNeutral = false;
    UserLogin = false;
}

// Reset clicked inside the wait of a write that the pass serves first (an autoset): the reset
// waits for the next pass, and the events are read again after the reset, not before it.
TEST_F(HarmonicEventsTest, TheReloadOfAResetFollowsTheServedReset) {
    pelm();
    UserLogin = true;
    readRing();
    const QPointer<frmHarEve> w = harEve();
    ASSERT_NE(w, nullptr);
    // The Reset asks for confirmation, and the simulated prompt answers Yes.
    sim_.prompts.answer(PromptAnswer::Yes);  // the reset's question
    PendingRequests.Autoset = true;
    // The connection is kept in a shared pointer that the lambda captures by value. This lets the
    // lambda disconnect itself on the first served request, so the click is posted only once.
    auto hook = std::make_shared<QMetaObject::Connection>();
    *hook = QObject::connect(&sim_.engine, &sim::SimEngine::requestHandled,
                             [hook, w](const sim::SimRequest&) {
                                 QObject::disconnect(*hook);
                                 // The click is posted rather than made at once, so it arrives
                                 // while the pass is still serving the autoset write.
                                 QTimer::singleShot(0, [w] { w->btnReset()->click(); });
                             });
    sim_.engine.clearRequests();
    // Three passes leave room for the autoset, the deferred reset and the reload.
    for (int pass = 0; pass < 3; ++pass) {
        GestioneRichieste();
    }
    const QStringList sent = requests();
    const qsizetype reset = sent.indexOf(trace(1, 6, 0x300A, 512));
    ASSERT_GE(reset, 0) << sent.join(QLatin1Char(' ')).toStdString();
    // The last newest-index read must come after the reset write. A reload that ran before the
    // reset would leave no such read after it.
    EXPECT_GT(sent.lastIndexOf(trace(1, 4, kNewestIndex, 1)), reset) << "no reload after the reset";
    UserLogin = false;
}

// A detail request opens the record view. A spectrum request chooses tab 0, and a wave request
// chooses tab 1.
TEST_F(HarmonicEventsTest, DetailRequestsChooseTheTabAndTheMode) {
    pelm();
    detail(3);  // spectrum of slot 2
    frmFFT* w = fft();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->SSTab1()->currentIndex(), 0);
    EXPECT_EQ(w->windowTitle(),
              GetText(2171) + QStringLiteral(" - Bank 1 [") + GetText(2190) + QStringLiteral("]"));
    // The record view hides Refresh and leaves auto-refresh off, unlike the live view.
    EXPECT_FALSE(w->cmdRefresh()->isVisibleTo(w));
    EXPECT_FALSE(w->chkAutoRefresh()->isChecked());
    detail(3 + 128);  // waveform of slot 2
    EXPECT_EQ(w->SSTab1()->currentIndex(), 1);
    // Slot 3's spectrum request leaves the wave tab in front. The first request sent is still slot
    // 2's header, from the first detail.
    detail(4);  // a spectrum request leaves the tab in front
    EXPECT_EQ(w->SSTab1()->currentIndex(), 1);
    EXPECT_EQ(requests().first(), trace(1, 4, Base(2), 7));
}

TEST_F(HarmonicEventsTest, GridShowsTheSpectrumWithHighValuesInRed) {
    sim::SimController* device = pelm();
    SimPelmEvents::HarmonicEvent e = SimPelmEvents::sampleEvent(1, 128);
    // Harmonic values are set near the colour change and at the top of the byte range. The grid
    // shows 5 under H02 in black and 6 under H03 in red.
    e.fft[0][0] = 5;
    e.fft[0][1] = 6;
    e.fft[3][30] = 255;
    SimPelmEvents::writeHarmonicEvent(*device, 1, e);
    detail(2);
    QTableWidget* grid = fft()->GriFFT();
    // The grid has a heading row and four channel rows. The columns are H02 to H31 followed by
    // THD, which shows fft[ch][30].
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("H02"));
    EXPECT_EQ(grid->item(0, 30)->text(), QStringLiteral("H31"));
    EXPECT_EQ(grid->item(0, 31)->text(), QStringLiteral("THD"));
    EXPECT_EQ(grid->item(1, 0)->text(), GetText(381));
    EXPECT_EQ(grid->item(4, 0)->text(), QStringLiteral("V L3-L1"));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("005"));
    EXPECT_EQ(grid->item(1, 1)->foreground().color(), QColor(0, 0, 0));
    EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("006"));
    EXPECT_EQ(grid->item(1, 2)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(grid->item(4, 31)->text(), QStringLiteral("255"));
    // The global table keeps the last spectrum that was read.
    EXPECT_EQ(FftTable[3][30], 255);
}

TEST_F(HarmonicEventsTest, LiveCaptureStartsTheDeviceThenReadsSlot8AndRefreshes) {
    sim::SimController* device = pelm();
    PendingRequests.LiveFft = true;
    ShowForm(QStringLiteral("frmFFT"), FormShow::Free);
    LeggoDev_LiveFFT();
    PendingRequests.LiveFft = false;
    // The capture write goes first, then slot 8's 21 reads. The simulator counts one capture.
    EXPECT_EQ(requests(), QStringList({trace(1, 6, kCapture, 9)}) + recordReads(8, false));
    EXPECT_EQ(device->extension<SimPelmEvents>()->captures(), 1);
    frmFFT* w = fft();
    EXPECT_EQ(w->windowTitle(),
              GetText(2171) + QStringLiteral(" - Bank 1 [") + GetText(2189) + QStringLiteral("]"));
    EXPECT_TRUE(w->cmdRefresh()->isVisibleTo(w));
    EXPECT_TRUE(w->chkAutoRefresh()->isChecked());
    // While auto-refresh is checked, a one-second timer keeps asking for new captures.
    EXPECT_TRUE(w->Timer1()->isActive());
    EXPECT_EQ(w->Timer1()->interval(), 1000);
    // Auto off stops the captures; Refresh still asks for one.
    w->chkAutoRefresh()->click();
    EXPECT_FALSE(w->Timer1()->isActive());
    w->cmdRefresh()->click();
    EXPECT_TRUE(PendingRequests.LiveFft);
    PendingRequests.LiveFft = false;
}

// The controller refuses the capture command: its record still holds the capture before, which
// is not read nor shown as the live one; the panel says the read failed.
TEST_F(HarmonicEventsTest, ARefusedCaptureShowsNoEarlierCaptureAsLive) {
    sim::SimController* device = pelm();
    PendingRequests.LiveFft = true;
    ShowForm(QStringLiteral("frmFFT"), FormShow::Free);
    // Exception 4 is returned once, to the capture write alone.
    device->addFault(Fault::exception(4).onFunction(6).onRegister(kCapture).forTimes(1));
    LeggoDev_LiveFFT();
    PendingRequests.LiveFft = false;
    // After the refused write no record read follows, so the earlier capture still in slot 8 is
    // not shown as live.
    EXPECT_EQ(requests(), QStringList({trace(1, 6, kCapture, 9)}));
    EXPECT_EQ(device->extension<SimPelmEvents>()->captures(), 0);
    ASSERT_NE(fft(), nullptr);
    EXPECT_EQ(fft()->panel(8).OvrlAmp->text(), ReadFailedText());
}

TEST_F(HarmonicEventsTest, WindowClosedDuringACaptureClosesAfterItAndStaysClosed) {
    pelm();
    PendingRequests.LiveFft = true;
    ShowForm(QStringLiteral("frmFFT"), FormShow::Free);
    QPointer<frmFFT> w = fft();
    QObject::connect(&sim_.engine, &sim::SimEngine::requestHandled, w,
                     [&w](const sim::SimRequest& r) {
                         if (r.function == 6 && w) {
                             w->close();
                         }
                     });
    {
        // As the main loop serves it: a job of the window, which the close waits for.
        const DeviceJob job(w.data());
        LeggoDev_LiveFFT();
        EXPECT_TRUE(IsFormShown(QStringLiteral("frmFFT")));
    }
    // Once the job ends, running the event loop completes the close. No capture stays pending, and
    // slot 8 is not read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(PendingRequests.LiveFft);
    // The close ends the job with the request under way: the captured record is not read.
    EXPECT_EQ(requests(), QStringList({trace(1, 6, kCapture, 9)}));
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmFFT")));
}

TEST_F(HarmonicEventsTest, OtherFamiliesReadNothing) {
    // A unit of another family sends no harmonic-event, capture or detail request, and no FFT
    // window opens.
    device(2, sim::Family::Tarv);
    readRing();
    LeggoDev_LiveFFT();
    detail(3);
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(fft(), nullptr);
}

TEST_F(HarmonicEventsTest, PrintoutOfTheChartInFrontThenScreenColoursAgain) {
    pelm();
    detail(3);
    frmFFT* w = fft();
    PdfPrinters printers;
    struct Case {
        int tab;
        bool hasCategories;
    };
    // Each case prints the tab in front. Only the spectrum printout has harmonic categories such
    // as THD, and the wave printout carries the value 255.
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        w->SSTab1()->setCurrentIndex(c.tab);
        w->cmdPrint()->click();
        const QString text = printers.text();
        EXPECT_EQ(text.contains(QStringLiteral("THD")), c.hasCategories) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("255")) || c.hasCategories) << text.toStdString();
        // After printing, each chart returns to its screen colours of a black backdrop and white
        // text.
        for (EventChart* chart : {w->grpFFT(), w->grpWave()}) {
            EXPECT_EQ(chart->backdrop(), QColor(0, 0, 0));
            EXPECT_EQ(chart->textColour(), QColor(255, 255, 255));
        }
        // Print stays visible on the record view, while the live controls stay hidden after
        // printing.
        EXPECT_TRUE(w->cmdPrint()->isVisibleTo(w));
        EXPECT_FALSE(w->cmdRefresh()->isVisibleTo(w));
        EXPECT_FALSE(w->chkAutoRefresh()->isVisibleTo(w));
    }
    // Printing raises no beep and no printer dialog.
    EXPECT_EQ(sim_.prompts.beeps(), 0);
    EXPECT_EQ(printers.dialogs, 0);
}

}  // namespace
}  // namespace pelm::test
