/*
 * Checks the shipped text table against the code that uses it and against the generator that turns
 * it into the translations database. The built database is read both through GetTextLang and
 * directly with Qt SQL. The sources under src are searched with regular expressions for lookup and
 * setter calls, and callArguments splits out each call's id argument. Plain literal ids are then
 * looked up, and ids built with arithmetic outside a lookup or an index are reported. The
 * generator script is run with python3 on small broken or sample tables, and the tests check its
 * exit code, its output file and its warnings.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <set>

#include "support/QtPrinters.h"
#include "support/TempDir.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

const QString kDatabase = QStringLiteral(PELM_DATA_BUILD_DIR "/translations.db");
const QString kSources = QStringLiteral(PELM_TEST_SOURCE_DIR "/../src");
const QString kTable = QStringLiteral(PELM_TEST_SOURCE_DIR "/../data/sources/texts.tsv");
const QString kGenerator =
    QStringLiteral(PELM_TEST_SOURCE_DIR "/../data/sources/make_translations.py");

// Where the code names a text id as a literal: the id and the place.
struct Use {
    // The id as written; only arguments made of digits alone become a Use.
    int id;
    // The source path relative to src and the 1-based line of the call, joined as file:line.
    QString where;
};

// The arguments of the call whose opening parenthesis is at open, split at the
// commas of its own level.
QStringList callArguments(const QString& text, qsizetype open) {
    // Starts with one empty argument so the characters before the first comma have a place; a call
    // with no arguments therefore gives one empty string.
    QStringList args{QString()};
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('(')) {
            // The call's own parenthesis is skipped and deeper ones stay in the argument text, so
            // f(a, g(b, c)) gives "a" and " g(b, c)".
            if (depth++ == 0) {
                continue;
            }
        } else if (c == QLatin1Char(')')) {
            if (--depth == 0) {
                return args;
            }
        } else if (c == QLatin1Char(',') && depth == 1) {
            args.append(QString());
            continue;
        }
        args.last().append(c);
    }
    // Text that ends before the call closes gives an empty list, which idArgumentsIn skips.
    return {};
}

// The id argument of each text lookup or TranslateForm setter in a source text: the first
// argument of the lookups, the last one of the setters.
struct IdArgument {
    QString expression;
    QString where;
};

std::vector<IdArgument> idArgumentsIn(const QString& text, const QString& file) {
    static const QRegularExpression call(
        QStringLiteral("\\b(GetText|GetTextLang|LookupText|setTextId|setToolTipId|setTabTextId|"
                       "setTabToolTipId|setColumnTextId)\\s*\\("));
    std::vector<IdArgument> found;
    for (auto it = call.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        // capturedEnd() - 1 is the position of the opening parenthesis that the pattern ends on.
        const QStringList args = callArguments(text, match.capturedEnd() - 1);
        if (args.isEmpty()) {
            continue;
        }
        // Setters take the id last, after the widget and any index; lookups take it first.
        const bool setter = match.captured(1).startsWith(QLatin1String("set"));
        // The line number counts the newlines before the function name, so a call spread over
        // several lines is placed at the line where its name stands.
        const auto line = text.left(match.capturedStart()).count(QLatin1Char('\n')) + 1;
        found.push_back(
            {(setter ? args.last() : args.first()).trimmed(), file + ":" + QString::number(line)});
    }
    return found;
}

// The literal text ids named in a source text.
std::vector<Use> literalIdsIn(const QString& text, const QString& file) {
    // An argument counts as a literal only when it is digits alone after trimming; 4100 + i and
    // named constants do not.
    static const QRegularExpression number(QStringLiteral("^(\\d+)$"));
    std::vector<Use> uses;
    for (const IdArgument& arg : idArgumentsIn(text, file)) {
        const auto literal = number.match(arg.expression);
        if (literal.hasMatch()) {
            uses.push_back({literal.captured(1).toInt(), arg.where});
        }
    }
    return uses;
}

// An id expression without what it asks of others: the arguments of the functions it calls
// (such as TextIdTable::idOf) and the indexes of the arrays of ids it reads.
QString withoutLookups(const QString& expression) {
    // A parenthesis right after a word character opens a call and is skipped; one after an
    // operator or at the start is a grouping and is kept.
    static const QRegularExpression callee(QStringLiteral("\\w\\s*$"));
    QString own;
    QChar close;
    int depth = 0;
    for (const QChar c : expression) {
        if (depth > 0) {
            // Only the kind of bracket being skipped changes the depth; other brackets inside it
            // are skipped with the rest.
            const QChar open = close == QLatin1Char(')') ? QLatin1Char('(') : QLatin1Char('[');
            depth += c == open ? 1 : (c == close ? -1 : 0);
            continue;
        }
        // kTexts.idOf(i) + 1 becomes kTexts.idOf + 1, ids[k - 1] becomes ids, and (kBase + i)
        // stays whole because its parenthesis follows no word.
        if (c == QLatin1Char('[') || (c == QLatin1Char('(') && callee.match(own).hasMatch())) {
            close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char(')');
            depth = 1;
            continue;
        }
        own.append(c);
    }
    return own;
}

// The id arguments that add to or take from a base themselves, where a text id table
// (TextIdTable::idOf) should compose the id.
std::vector<IdArgument> composedIdsIn(const QString& text, const QString& file) {
    // Needs an operand on both sides of the + or -: a word or a closing bracket before it, and a
    // word or an opening parenthesis after it. A leading minus, as in -5, has nothing before it
    // and does not count.
    static const QRegularExpression arithmetic(QStringLiteral("[\\w)\\]]\\s*[-+]\\s*[\\w(]"));
    std::vector<IdArgument> composed;
    for (const IdArgument& arg : idArgumentsIn(text, file)) {
        // Arithmetic inside a call's arguments or an index is removed first, so kTexts.idOf(i + 1)
        // passes and kTexts.idOf(i) + 1 is reported.
        if (arithmetic.match(withoutLookups(arg.expression)).hasMatch()) {
            composed.push_back(arg);
        }
    }
    return composed;
}

template <typename Found>
std::vector<Found> scanSources(std::vector<Found> (*scan)(const QString&, const QString&)) {
    std::vector<Found> uses;
    QDirIterator files(kSources, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // An unreadable source fails the test, but the walk goes on so one file does not hide
            // the others.
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        const auto found =
            scan(QString::fromUtf8(file.readAll()), QDir(kSources).relativeFilePath(path));
        uses.insert(uses.end(), found.begin(), found.end());
    }
    return uses;
}

class TextTable : public ::testing::Test {
  protected:
    // A missing or unreadable build database stops each TextTable test here.
    void SetUp() override { ASSERT_TRUE(OpenTextDatabase(kDatabase)) << kDatabase.toStdString(); }
    void TearDown() override { CloseTextDatabase(); }
};

TEST_F(TextTable, EveryTextIsWrittenInAllFiveLanguages) {
    // The test adds a named connection of its own and removes it when done.
    const QString connection = QStringLiteral("pelm_test_texts_reader");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(kDatabase);
        ASSERT_TRUE(db.open());
        // The ids come straight from the table, so a row that the lookup misreads shows up here as
        // empty.
        QSqlQuery ids(QStringLiteral("SELECT ID FROM Texts ORDER BY ID"), db);
        int rows = 0;
        while (ids.next()) {
            ++rows;
            const int id = ids.value(0).toInt();
            for (int language = 1; language <= 5; ++language) {
                // The text is trimmed first, so a text of spaces alone counts as empty.
                EXPECT_FALSE(GetTextLang(id, language).trimmed().isEmpty())
                    << "text " << id << " is empty in language " << language;
            }
        }
        // More than 200 rows are required, so an empty or truncated database cannot pass by having
        // nothing to check.
        EXPECT_GT(rows, 200);
    }
    // This is called after the block closes, when the QSqlDatabase and QSqlQuery no longer exist;
    // Qt warns when a connection still in use is removed.
    QSqlDatabase::removeDatabase(connection);
}

TEST_F(TextTable, EveryTextIdUsedByTheCodeHasItsTexts) {
    // Only literal ids can be looked up; ids built from names or arithmetic are not checked here.
    const std::vector<Use> uses = scanSources(literalIdsIn);
    for (const Use& use : uses) {
        for (int language = 1; language <= 5; ++language) {
            EXPECT_FALSE(GetTextLang(use.id, language).trimmed().isEmpty())
                << "text " << use.id << " used at " << use.where.toStdString()
                << " has no text in language " << language;
        }
    }
}

TEST(TextTableSource, TheScannerFindsLiteralIdsOfEveryForm) {
    const QString text = QStringLiteral(
        "x = GetText(104) + GetTextLang( 2174 , LanguageIndex);\n"
        "setTextId(ui->button(3), 28); setTabTextId(tabs, 2, 45);\n"
        "GetText(4100 + i); setColumnTextId(view, column, id); setToolTipId(a,\n 310);\n");
    std::vector<int> ids;
    std::vector<QString> places;
    for (const Use& use : literalIdsIn(text, QStringLiteral("f.cpp"))) {
        ids.push_back(use.id);
        places.push_back(use.where);
    }
    // 4100 + i and setColumnTextId's variable id are not literals, and the 3 in ui->button(3) sits
    // in setTextId's first argument, not in its last.
    EXPECT_EQ(ids, (std::vector<int>{104, 2174, 28, 45, 310}));
    EXPECT_EQ(places.back(), QStringLiteral("f.cpp:3"));
}

TEST(TextTableSource, EveryComposedTextIdComesFromAnIdTable) {
    // Each composed id found in the sources is a failure, so the test passes only when none is
    // found.
    for (const IdArgument& arg : scanSources(composedIdsIn)) {
        ADD_FAILURE() << arg.where.toStdString() << " composes the text id "
                      << arg.expression.toStdString() << " without a TextIdTable";
    }
}

TEST(TextTableSource, TheScannerFindsComposedIds) {
    const QString text = QStringLiteral(
        "GetText(4100 + i); GetText(kBase+n); setTextId(box, tarv ? kA + i : kB + i);\n"
        "GetText(kTexts.idOf(i + 1)); GetText(kTexts.idOf(i) + 1); GetText(ids[k - 1]);\n"
        "GetText(kTitle) + QStringLiteral(\" - \"); GetTextLang(kTexts.idOf(s), k + 1);\n"
        "GetText(TextOf(true, i + 1)); GetText((kBase + i));\n");
    QStringList found;
    for (const IdArgument& arg : composedIdsIn(text, QStringLiteral("f.cpp"))) {
        found << arg.expression;
    }
    // idOf(i + 1), ids[k - 1], TextOf(true, i + 1) and idOf(s) keep their arithmetic inside calls
    // or indexes. kTitle is GetText's whole argument, with the + outside the call. In GetTextLang
    // the k + 1 is the language argument, not the id.
    EXPECT_EQ(found, QStringList({"4100 + i", "kBase+n", "tarv ? kA + i : kB + i",
                                  "kTexts.idOf(i) + 1", "(kBase + i)"}));
}

TEST(TextTableSource, TheGeneratorRefusesABrokenTable) {
    test::TempDir dir;
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"duplicate id",
         "ID\tENG\tITA\tFRA\tDEU\tESP\tUsed by\n1\ta\tb\tc\td\te\tx\n"
         "1\ta\tb\tc\td\te\tx\n"},
        {"missing column", "ID\tENG\tITA\tFRA\tDEU\tESP\tUsed by\n2\ta\tb\tc\td\tx\n"},
        {"id out of range", "ID\tENG\tITA\tFRA\tDEU\tESP\tUsed by\n40000\ta\tb\tc\td\te\tx\n"},
        {"no header", "3\ta\tb\tc\td\te\tx\n"},
        {"bad escape", "ID\tENG\tITA\tFRA\tDEU\tESP\tUsed by\n4\ta\\q\tb\tc\td\te\tx\n"},
        {"empty text", "ID\tENG\tITA\tFRA\tDEU\tESP\tUsed by\n5\ta\tb\t\td\te\tx\n"},
        {"blank text", "ID\tENG\tITA\tFRA\tDEU\tESP\tUsed by\n6\ta\tb\tc\td\t \tx\n"},
    };
    // Every case uses the same input and output paths. Opening WriteOnly truncates the input, and
    // no case may leave out.db behind, so no case can hide the next one.
    for (const auto& [what, table] : cases) {
        const QString input = dir.file(QStringLiteral("texts.tsv"));
        const QString output = dir.file(QStringLiteral("out.db"));
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(table);
        file.close();
        // QProcess::execute waits for the script and returns its exit code; each broken table must
        // give 1 and no database file.
        const int code =
            QProcess::execute(QStringLiteral("/usr/bin/python3"), {kGenerator, input, output});
        EXPECT_EQ(code, 1) << what;
        EXPECT_FALSE(QFile::exists(output)) << what;
    }
}

// A row whose five texts are the same was left untranslated: the generator warns about it
// (the build shows the warning), unless the text reads the same in every language by nature.
// The shipped table gives no such warning.
TEST(TextTableSource, TheGeneratorWarnsAboutATextLeftUntranslated) {
    test::TempDir dir;
    const auto warnings = [&dir](const QString& table) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {kGenerator, table, dir.file(QStringLiteral("out.db"))});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0);
        QStringList out;
        for (const QString& line : QString::fromUtf8(p.readAllStandardError()).split('\n')) {
            // Only lines on standard error that contain "warning" are counted, so other output
            // from the generator is ignored.
            if (line.contains(QStringLiteral("warning"))) {
                out << line;
            }
        }
        return out;
    };
    const QString sample = dir.file(QStringLiteral("sample.tsv"));
    QFile file(sample);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "ID\tENG\tITA\tFRA\tDEU\tESP\tUsed by\n"
        "1\tSend SMS\tSend SMS\tSend SMS\tSend SMS\tSend SMS\tx\n"
        "2\tEnglish\tEnglish\tEnglish\tEnglish\tEnglish\tx\n"
        "3\tSMS\tSMS\tSMS\tSMS\tSMS\tx\n"
        "4\tDays\tgiorni\tjours\tTage\tdías\tx\n");
    file.close();
    const QStringList sampleWarnings = warnings(sample);
    // Rows 2 and 3 also read the same in all five languages, yet only row 1 may warn, so the
    // generator must let texts like these pass.
    ASSERT_EQ(sampleWarnings.size(), 1) << sampleWarnings.join('\n').toStdString();
    // The space after the id keeps "id 1" from also matching ids such as 10.
    EXPECT_TRUE(sampleWarnings[0].contains(QStringLiteral("id 1 ")))
        << sampleWarnings[0].toStdString();

    const QStringList shipped = warnings(kTable);
    EXPECT_TRUE(shipped.isEmpty()) << shipped.size() << " rows untranslated:\n"
                                   << shipped.join('\n').toStdString();
}

TEST(TextTableSource, TheGeneratedDatabaseHoldsEveryRowOfTheTable) {
    QFile file(kTable);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::set<int> ids;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int tab = static_cast<int>(line.indexOf('\t'));
        bool ok = false;
        // The header "ID", and any line whose part before the first tab is not a number, leaves ok
        // false and is skipped; a line with no tab, or one that starts with a tab, gives no id.
        const int id = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        if (ok) {
            ids.insert(id);
        }
    }
    // This test has no fixture, so it opens the database itself and closes it afterwards.
    ASSERT_TRUE(OpenTextDatabase(kDatabase));
    for (const int id : ids) {
        // Only English is checked here; EveryTextIsWrittenInAllFiveLanguages checks all five
        // columns of every row.
        EXPECT_FALSE(GetTextLang(id, 1).isEmpty()) << id;
    }
    CloseTextDatabase();
}

}  // namespace
}  // namespace pelm
