#pragma once

// The operations of other areas that the main loop, its dispatchers and the windows call. They
// are reached through one table, which start-up binds to the real functions, so that lower
// floors call upwards without knowing the callee and tests can record the order of the calls
// and script their results without a device or a main window.

#include <QString>
#include <cstdint>
#include <functional>

#include "base/FrontKeyWrite.h"
#include "base/OpenWindows.h"

namespace pelm {

// X(name, signature)
#define PELM_LOOP_OPERATIONS(X)                                      \
    X(AskConfirm, bool(const QString&, bool))                        \
    X(CDHolding, bool())                                             \
    X(FindTheHid, bool())                                            \
    X(EndProcess, void())                                            \
    X(ScanDevice, void(bool))                                        \
    X(GoOnline, void())                                              \
    X(GoOffline, void())                                             \
    X(ConfiguraModello, bool())                                      \
    X(CambiaConnessione, void(uint8_t))                              \
    X(CaricaOpzioniConnessione, void())                              \
    X(MostraStatoLinea, void(uint8_t))                               \
    X(MostraMenuComandi, void())                                     \
    X(MostraRefresh, void())                                         \
    X(AbilitaMenu, void())                                           \
    X(MostraLivelloUtente, void())                                   \
    X(CreaMenuComandi, void())                                       \
    X(LeggoDev_Ciclo, void())                                        \
    X(LeggoDev_Status, void())                                       \
    X(LeggoDev_StepContatori, void())                                \
    X(LeggoDev_StepTempi, void())                                    \
    X(LeggoDev_StepKvar, void())                                     \
    X(Comando_Manuale, bool())                                       \
    X(Comando_Automatico, bool())                                    \
    X(Comando_StepIn, bool(int16_t))                                 \
    X(Comando_StepOut, bool(int16_t))                                \
    X(Comando_Lock, void(bool))                                      \
    X(Comando_Tasto, FrontKeyWrite(int16_t, bool))                   \
    X(Comando_Reboot, void())                                        \
    X(Comando_Autoset, void(int16_t))                                \
    X(Comando_Recalc, void())                                        \
    X(Comando_Reset, void(const QString&))                           \
    X(ScrivoDev_SetCosfi, void())                                    \
    X(Comando_Menu, void(uint8_t, bool))                             \
    X(LeggoDev_ImpostazioneFasi_Tarv, void())                        \
    X(LeggoDev_StatoAllarmi_Tarv, void())                            \
    X(MostraAllarme_Tarv, void())                                    \
    X(LeggoDev_StepStato_Tarv, void())                               \
    X(LeggoDev_StepInfo_Tarv, void())                                \
    X(MostraStep_Tarv, void())                                       \
    X(LeggoDev_MisureBase_Tarv, void())                              \
    X(MostraMisure_Tarv, void())                                     \
    X(LeggoDev_Status_Tarv, void())                                  \
    X(RegistraMisureStep_Tarv, void())                               \
    X(LeggoDev_PesoStep_Tarv, void())                                \
    X(LeggoDev_Armoniche_Tarv, void())                               \
    X(AggiornaProtArmoniche, void())                                 \
    X(LeggoDev_ModoInserzStep_Tarv, void())                          \
    X(LeggoDev_ImpostazioneFasi_Nesk, void())                        \
    X(LeggoDev_StatoAllarmi_Nesk, void())                            \
    X(MostraAllarme_Nesk, void())                                    \
    X(LeggoDev_StepStato_Nesk, void())                               \
    X(LeggoDev_StepInfo_Nesk, void())                                \
    X(MostraStep_Nesk, void())                                       \
    X(LeggoDev_MisureBase_Nesk, void())                              \
    X(MostraMisure_Nesk, void())                                     \
    X(LeggoDev_Status_Nesk, void())                                  \
    X(LeggoDev_PesoStep_Nesk, void())                                \
    X(EnablePageInfoButtons, void(bool, bool, bool))                 \
    X(LeggoDev_PageInfo, void())                                     \
    X(ScrivoDev_PageInfo, void())                                    \
    X(LeggoDev_Logo, bool())                                         \
    X(ScrivoDev_Logo, void())                                        \
    X(SaveLogoFile, void())                                          \
    X(SincronizzaOrologio, void())                                   \
    X(ShowSetup, void(const QString&))                               \
    X(ShowAlarmProp, void(const QString&))                           \
    X(SetupModeCommand, void())                                      \
    X(RxSetup, void(bool))                                           \
    X(TxSetup, void())                                               \
    X(SaveParFile, void())                                           \
    X(LoadParFile, bool(const QString&, bool))                       \
    X(PrintSetup, void())                                            \
    X(RxAlarmProp, void(bool))                                       \
    X(TxAlarmProp, void())                                           \
    X(LeggoDev_Custom, void(bool, bool))                             \
    X(TxCustom, void(bool))                                          \
    X(LeggoDev_Rtc, void())                                          \
    X(ScrivoDev_Rtc, bool())                                         \
    X(TestStep, void())                                              \
    X(RestoreTestOnQuit, void())                                     \
    X(SendTestOutputs, void())                                       \
    X(PercorsoFileStruttura, QString())                              \
    X(LeggoFile_StrutturaParametri, void(const QString&))            \
    X(Genero_AlberoSetup, void())                                    \
    X(LeggoDev_StrutturaParametri, void())                           \
    X(LeggoDev_Testi, void())                                        \
    X(Associa_Testi, void())                                         \
    X(ScrivoFile_StrutturaParametri, void(const QString&))           \
    X(RegistraLog, void())                                           \
    X(CalcolaUnitaLog, void())                                       \
    X(EliminaLogVecchi, void(int16_t))                               \
    X(LeggoDev_HarEve, void())                                       \
    X(LeggoDev_EventRecord, void(int16_t&, int16_t, const QString&)) \
    X(LeggoDev_LiveFFT, void())                                      \
    X(LeggoDev_EventLog, void())                                     \
    X(LeggoDev_EventLog_Tarv, void())                                \
    X(ModemHangUp, void())                                           \
    X(ModemAnswerLoop, void())                                       \
    X(LeggoDev_ParamModem, void())                                   \
    X(ScrivoDev_ParamModem, void(bool))                              \
    X(RxParamModemDrun, void())                                      \
    X(TxParamModemDrun, void())                                      \
    X(ShowForm, void(const QString&, FormShow))                      \
    X(HideForm, void(const QString&))

struct LoopOperations {
#define PELM_LOOP_OPERATION_MEMBER(name, signature) std::function<signature> name;
    PELM_LOOP_OPERATIONS(PELM_LOOP_OPERATION_MEMBER)
#undef PELM_LOOP_OPERATION_MEMBER
    // The device request, with the arguments the dispatchers pass.
    std::function<bool(int16_t, int16_t, int32_t, int32_t)> ModBusQuery;
    // Whether the controller refused the last device request (an exception reply) rather than
    // leaving it unanswered.
    std::function<bool()> LastQueryRefused;
    // Whether the controller answered the last device request that it took it and is still at
    // work on it.
    std::function<bool()> LastQueryAcknowledged;
};

// The table in use: the installed one, else the real one.
[[nodiscard]] LoopOperations& loopOps();

// Whether the controller refused the last device request; a table that tells no refusals has
// none, and a request it failed counts as not answered.
[[nodiscard]] bool LastRequestRefused();

// Whether the controller took the last device request that failed, answering that it is still
// at work on it: a write it took, not to be sent again. A table that tells none has none.
[[nodiscard]] bool LastRequestAcknowledged();

// Installs a table (not owned); nullptr restores the real operations.
void setLoopOps(LoopOperations* replacement);

// Keeps the table bound to the real operations (start-up hands it in once).
void setRealLoopOps(LoopOperations real);

}  // namespace pelm
