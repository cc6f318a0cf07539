#include "setup/structured/ValueFile.h"

#include <QList>
#include <QStringList>

#include <optional>

#include "base/DebugLog.h"
#include "base/Files.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "setup/structured/HeaderLine.h"
#include "setup/structured/NodeNames.h"
#include "setup/structured/ParamAccess.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/RecordFile.h"
#include "setup/structured/RegisterWindows.h"
#include "setup/structured/StructuredSettings.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr double kMaxAddress = 4294967295.0;
constexpr int kNotAValueFile = 8260;
constexpr int kNotReadBack = 8633;
constexpr int kNotTakenText = 7413;
constexpr int kLeftOutText = 8654;
constexpr int kMenusLeftOutText = 8861;
constexpr int kEditsLeftOutText = 9061;
const QByteArray kRule = "',--------------------";

const InstrumentRecord& currentSlot() {
    const int slot = CurrentInstrument.Slot;
    return InstrumentTable[static_cast<size_t>(slot >= 1 && slot <= 32 ? slot : 0)];
}

QByteArray two(int n) {
    return QByteArray::number(n).rightJustified(2, '0');
}

// One value read from the file, stored only when the whole file was read.
struct LoadedValue {
    int m = 0;
    int s = 0;
    int p = 0;
    int32_t value = 0;
    QByteArray text;
    double ip = 0;
    RecordLine line;  // the file's line, for the summary of values not taken
};

enum class Verdict { Taken, Rejected, OutOfRange };

bool inStructure(int m, int s, int p) {
    return m <= ParamTree.MenuCount && s <= ParamTree.SubmenuCount(m) &&
           p <= ParamTree.ParamCount(m, s);
}

Verdict readValue(const RecordLine& line, QList<LoadedValue>& values) {
    const auto m = line.whole(1, 1, kMaxMenu);
    const auto s = line.whole(2, 0, kMaxSubmenu);
    const auto p = line.whole(3, 1, kMaxParam);
    if (!m || !s || !p || !line.has(5)) {
        return Verdict::Rejected;
    }
    SetupXState.FileMenu = static_cast<uint8_t>(*m);
    SetupXState.FileSubmenu = static_cast<uint8_t>(*s);
    SetupXState.FileParam = static_cast<uint8_t>(*p);
    if (!inStructure(*m, *s, *p)) {
        return Verdict::Rejected;
    }
    const TreeNode& n = ParamTree.node(*m, *s, *p);
    LoadedValue v{*m, *s, *p, 0, {}, 0, line};
    if (IsTextType(n.Type)) {
        v.text = line.field(5);
        if (v.text.size() > TextTypeWidth(n.Type)) {
            return Verdict::OutOfRange;
        }
        values.append(v);
        return Verdict::Taken;
    }
    const std::optional<double> number = line.number(5);
    if (!number) {
        return Verdict::Rejected;
    }
    if (n.Type == ParTypeIpAddress) {
        v.ip = static_cast<double>(RoundHalfEven(*number));
        if (v.ip < 0 || v.ip > kMaxAddress) {
            return Verdict::OutOfRange;
        }
        values.append(v);
        return Verdict::Taken;
    }
    const double whole = static_cast<double>(RoundHalfEven(*number));
    const double lo = IsListType(n.Type) ? 0 : n.Min;
    if (whole < lo || whole > n.Max) {
        return Verdict::OutOfRange;
    }
    TreeNode held;
    SetNumericValue(held, whole);
    v.value = held.Value;
    values.append(v);
    return Verdict::Taken;
}

// Values go only where the window lets the operator set them, and never into an access code
// (a secret no file carries); the others keep what was read, and their lines are listed. The
// Modbus address a file names is that of the controller it was saved from: every controller
// keeps its own, without a word.
void store(const QList<LoadedValue>& values, RejectedLines& kept) {
    for (const LoadedValue& v : values) {
        TreeNode& n = ParamTree.edit(v.m, v.s, v.p);
        if (IsIdentityParameter(ParamTree.Family, v.m, v.s, v.p)) {
            WriteLog(QStringLiteral("LeggoFile_ValoriParametri: address not taken %1.%2.%3")
                         .arg(v.m)
                         .arg(v.s)
                         .arg(v.p));
            continue;
        }
        if (!ParametroModificabile(v.m, v.s, v.p) ||
            IsAccessCodeParameter(ParamTree.Family, v.m, v.s, v.p)) {
            kept.add(v.line);
            continue;
        }
        if (IsTextType(n.Type)) {
            n.ValueText = v.text;
        } else if (n.Type == ParTypeIpAddress) {
            n.ValueIp = v.ip;
        } else {
            n.Value = v.value;
        }
        n.Substituted = false;
        n.Known = true;
        n.Edited = true;
        ParamTree.MenuFromFile[static_cast<size_t>(v.m)] = true;
    }
}

// The values of a file are those of one model: the structure loaded must be of that model too,
// whatever controller is picked now.
bool fitsStructure(const FileHeaderRecord& h) {
    return ParamTree.Model.isEmpty() || ParamTree.Model == StructuredSettings.ExemptModel ||
           h.ModelName == ParamTree.Model;
}

// The values go into the structure loaded: its revision places them, whatever controller is
// current (a structure with no revision of its own takes the controller's).
bool otherRevisionAccepted(const FileHeaderRecord& h) {
    const int revision = ParamTree.Loaded && ParamTree.ParRevision != 0 ? ParamTree.ParRevision
                                                                        : currentSlot().ParRevision;
    if (h.ParRevision.trimmed() == QString::number(revision)) {
        return true;
    }
    return prompts().question(GetText(7403), GetText(104));
}

QByteArray valueText(const TreeNode& n) {
    if (n.Type == ParTypeIpAddress) {
        return FileNumber(n.ValueIp).toLatin1();
    }
    if (IsTextType(n.Type)) {
        return FieldText(n.ValueText);
    }
    return QByteArray::number(NumericValue(n), 'f', 0);
}

bool sameValue(const TreeNode& n, const LoadedValue& v) {
    if (IsTextType(n.Type)) {
        return v.text == n.ValueText;
    }
    if (n.Type == ParTypeIpAddress) {
        return v.ip == n.ValueIp;
    }
    return v.value == n.Value;
}

// The lines as the reader takes them: the first parameter written whose value would not come
// back the same (a text with the record's separators, a value the reader refuses), or nothing.
std::optional<QString> notReadBack(const QList<QByteArray>& out, const QList<LoadedValue>& sent) {
    const SetupXStateRecord position = SetupXState;
    QList<LoadedValue> back;
    for (const RecordLine& line : FramedRecordBody(SplitRecordLines(JoinRecordLines(out))).lines) {
        if (line.kind() == "P") {
            static_cast<void>(readValue(line, back));
        }
    }
    SetupXState = position;
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const LoadedValue& v = sent[i];
        const bool same = i < back.size() && back[i].m == v.m && back[i].s == v.s &&
                          back[i].p == v.p && sameValue(ParamTree.node(v.m, v.s, v.p), back[i]);
        if (!same) {
            const TreeNode& n = ParamTree.node(v.m, v.s, v.p);
            const QString shown = IsTextType(n.Type) ? ShownValueText(n.ValueText)
                                                     : QString::fromLatin1(valueText(n));
            return QStringLiteral("%1.%2.%3 ").arg(v.m).arg(v.s).arg(v.p) + shown;
        }
    }
    return std::nullopt;
}

// What a saved file leaves out, named under the text, with the file's path.
void tellLeftOut(int textId, const QStringList& names, const QString& path) {
    if (names.isEmpty()) {
        return;
    }
    WriteLog(QStringLiteral("ScrivoFile_ValoriParametri: left out (%1) ").arg(textId) + path);
    prompts().message(GetText(textId) + QLatin1Char('\n') + names.join(QLatin1Char('\n')) +
                          QLatin1Char('\n') + path,
                      GetText(104), PromptIcon::Warning);
}

}  // namespace

void ScrivoFile_ValoriParametri(const QString& path, FileChosenBy chosenBy) {
    Genero_Intestazione(1);
    const bool maker = CustomSettings.ComName.left(6) == StructuredSettings.MakerCompanyPrefix;
    QList<QByteArray> out;
    QList<LoadedValue> sent;
    QStringList leftOut;
    out.append(maker ? "',_||_ Nerbis Electric S.p.A. - File valore parametri"
                     : "',File valore parametri");
    out.append("E,BegFile,");
    out.append(HeaderLine(ParamFileHeader[1]));
    out.append(kRule);
    // Menus some of whose values the file cannot hold (never read from the controller, nor
    // entered, nor loaded): a load of the file leaves those as the controller holds them.
    QStringList menusLeftOut;
    // Edits the level no longer lets the operator set (it fell after they were made): the file
    // cannot hold them, and they are named, as a transmit names those it holds back.
    QStringList editsLeftOut;
    for (int m = 1; m <= ParamTree.MenuCount; ++m) {
        out.append("M," + two(m) + ",$," + FieldText(ParamTree.node(m, 0, 0).Text[0]));
        bool menuLeftOut = false;
        for (int s = 0; s <= ParamTree.SubmenuCount(m); ++s) {
            if (s > 0) {
                out.append("  S," + two(m) + "," + two(s) + ",$," +
                           FieldText(ParamTree.node(m, s, 0).Text[0]));
            }
            for (int p = 1; p <= ParamTree.ParamCount(m, s); ++p) {
                const TreeNode& n = ParamTree.node(m, s, p);
                // A value never read from the controller, nor entered, nor loaded from a file is
                // the structure's default (so is one the controller held outside the limits):
                // loaded back, it would go to a controller as entered. An access code is a secret
                // that outlives no window.
                // The file holds what a load takes: a value the window lets the operator set.
                if (IsAccessCodeParameter(ParamTree.Family, m, s, p)) {
                    continue;
                }
                if (!ParametroModificabile(m, s, p)) {
                    if (n.Edited) {
                        editsLeftOut.append(ParameterNodeName(m, s, p));
                    }
                    continue;
                }
                if (!n.Known || n.Substituted) {
                    menuLeftOut = menuLeftOut || !IsIdentityParameter(ParamTree.Family, m, s, p);
                    continue;
                }
                const QByteArray line = "    P," + two(m) + "," + two(s) + "," + two(p) + ",#," +
                                        valueText(n) + ",$," + FieldText(n.Text[0]);
                const LoadedValue value{m, s, p, 0, {}, 0, {}};
                // A value that would not read back the same (a text holding the record's
                // separator or a line end) is left out alone: a load keeps the controller's value
                // there, and the operator is told which.
                if (const std::optional<QString> lost =
                        notReadBack({"E,BegFile,", line, "E,EndFile,"}, {value})) {
                    leftOut.append(*lost);
                    continue;
                }
                sent.append(value);
                out.append(line);
            }
        }
        out.append(kRule);
        if (menuLeftOut) {
            menusLeftOut.append(MenuNodeName(m));
        }
    }
    out.append("E,EndFile,");
    std::optional<QString> lost = HeaderTextNotHeld(ParamFileHeader[1]);
    if (!lost) {
        lost = notReadBack(out, sent);
    }
    if (lost) {
        WriteLog(QStringLiteral("ScrivoFile_ValoriParametri: not read back ") + path);
        prompts().message(
            GetText(kNotReadBack) + QLatin1Char('\n') + *lost + QLatin1Char('\n') + path,
            GetText(104), PromptIcon::Critical);
        return;
    }
    if (!WriteRecordLines(chosenBy, path, out)) {
        WriteLog(QStringLiteral("ScrivoFile_ValoriParametri: not written ") + path);
        ShowFileError(7404, path);
        return;
    }
    tellLeftOut(kMenusLeftOutText, menusLeftOut, path);
    tellLeftOut(kLeftOutText, leftOut, path);
    tellLeftOut(kEditsLeftOutText, editsLeftOut, path);
}

bool LeggoFile_ValoriParametri(const QString& path) {
    WriteLog(QStringLiteral("LeggoFile_ValoriParametri: ") + path);
    if (path.isEmpty() || !FileExists(path)) {
        ShowFileError(180, path);
        return false;
    }
    QString why;
    const std::optional<QList<RecordLine>> lines = ReadRecordLines(path, &why);
    if (!lines) {
        ShowFileError(180, path, why);
        return false;
    }
    QList<LoadedValue> values;
    RejectedLines rejected;
    RejectedLines outOfRange;
    std::optional<FileHeaderRecord> header;
    const RecordBody body = FramedRecordBody(*lines);
    for (const RecordLine& line : body.lines) {
        const QByteArray kind = line.kind();
        if (kind == "I") {
            // A structure file names each parameter's minimum where a value file has the value.
            if (!NamesFileKind(line, kValueFileKind)) {
                ShowFileError(kNotAValueFile, path);
                return false;
            }
            header = ReadHeaderLine(line, path);
            if (!FitsInstrument(*header) || !fitsStructure(*header)) {
                ShowFileError(2203, path);
                return false;
            }
            if (!otherRevisionAccepted(*header)) {
                return false;
            }
        } else if (kind == "M" || kind == "S") {
            const auto m = line.whole(1, 1, kMaxMenu);
            const auto s = kind == "S" ? line.whole(2, 1, kMaxSubmenu) : std::optional<int>(0);
            if (!m || !s) {
                rejected.add(line);
                continue;
            }
            SetupXState.FileMenu = static_cast<uint8_t>(*m);
            SetupXState.FileSubmenu = static_cast<uint8_t>(*s);
            SetupXState.FileParam = 0;
        } else if (kind == "P") {
            const Verdict verdict = readValue(line, values);
            if (verdict == Verdict::Rejected) {
                rejected.add(line);
            } else if (verdict == Verdict::OutOfRange) {
                outOfRange.add(line);
            }
        } else if (kind != "'") {
            prompts().beep();
        }
    }
    if (!body.begun) {
        ShowFileError(2567, path);
        return false;
    }
    if (!body.ended) {
        ShowFileError(2143, path);
        return false;
    }
    // Values of a file that names no model could belong to any controller.
    if (!header) {
        ShowFileError(kNamesNoModel, path);
        return false;
    }
    ParamFileHeader[1] = std::move(*header);
    RejectedLines kept;
    store(values, kept);
    rejected.show(7401, path);
    outOfRange.show(7402, path);
    kept.show(kNotTakenText, path);
    return true;
}

}  // namespace pelm
