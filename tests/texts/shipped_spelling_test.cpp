// Every text the program ships, in every language, is spelled with the letters of that language:
// no "ue" for "ü", no "Reglages" for "Réglages". The tables are read as the program reads them
// (Windows-1252), the text table as the translations database is made from it (UTF-8).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <optional>
#include <vector>

#include "base/TextFile.h"

namespace pelm {
namespace {

const QString kData = QStringLiteral(PELM_TEST_SOURCE_DIR "/../data/");

enum class Lang { Ita, Fra, Deu, Esp };

const char* name(Lang lang) {
    switch (lang) {
        case Lang::Ita:
            return "Italian";
        case Lang::Fra:
            return "French";
        case Lang::Deu:
            return "German";
        default:
            return "Spanish";
    }
}

struct Text {
    Lang lang;
    QString text;
    QString where;
};

// What gives a substitute away in each language: the German vowel pairs written for an umlaut
// (after a consonant, or a capital at the start of a word: "Ueber", "faellig", "verzoegerung";
// "neue", "Steuer", "zuerst" and "aktuell" keep theirs; "ss" after a long vowel for "ß"), the
// Spanish "-cion" that is always "-ción", and words seen written without their accents.
std::optional<QString> substitute(const Text& t) {
    static const QRegularExpression umlaut(QStringLiteral(
        "(\\b[AOU]e|[b-df-hj-npr-tv-z](ae|oe)|(?!zuerst)[b-df-hj-npr-tv-z]ue(?!ll)|(ie|ei|au)ss)"));
    static const QRegularExpression cion(QStringLiteral("cion\\b"));
    static const QStringList italian{"Proprieta", "Sensibilita", "Unita", "Velocita", "rele"};
    static const QStringList french{
        "Reglages",    "avances",     "Sensibilite", "regulation",    "Lineaire", "Unite",
        "temperature", "Temperature", "generation",  "declenchement", "ferme",    "reactive",
        "serie",       "decharge",    "zero",        "eleve",         "Defaut",   "necessaire",
        "Proprietes",  "Arret",       "Manoeuvres"};
    static const QStringList spanish{"basicos", "codigo",    "Codigo",    "escalon",    "Escalon",
                                     "Tension", "tension",   "Estandar",  "Rapido",     "Limite",
                                     "rele",    "analogica", "estaticos", "Distorsion", "armonica"};
    const QStringList* words = &spanish;
    switch (t.lang) {
        case Lang::Deu: {
            const QRegularExpressionMatch m = umlaut.match(t.text);
            return m.hasMatch() ? std::optional<QString>(m.captured(0)) : std::nullopt;
        }
        case Lang::Ita:
            words = &italian;
            break;
        case Lang::Fra:
            words = &french;
            break;
        case Lang::Esp:
            if (const QRegularExpressionMatch m = cion.match(t.text); m.hasMatch()) {
                return m.captured(0);
            }
            break;
    }
    for (const QString& word : *words) {
        if (t.text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(word)))) {
            return word;
        }
    }
    return std::nullopt;
}

QStringList linesOf(const QString& path) {
    const std::optional<QStringList> lines = readTextLines(path, 4 << 20);
    EXPECT_TRUE(lines.has_value()) << path.toStdString();
    return lines.value_or(QStringList());
}

// The setup page and alarm tables: Italian, French, Spanish and German from columns 120, 170,
// 220 and 270, 50 wide.
void pageTableTexts(const QString& file, std::vector<Text>& out) {
    const Lang langs[] = {Lang::Ita, Lang::Fra, Lang::Esp, Lang::Deu};
    int n = 0;
    for (const QString& line : linesOf(kData + file)) {
        ++n;
        if (line.startsWith(QLatin1Char('\''))) {
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            const QString text = line.mid(119 + 50 * k, 50).trimmed();
            if (!text.isEmpty()) {
                out.push_back({langs[k], text, QStringLiteral("%1:%2").arg(file).arg(n)});
            }
        }
    }
}

// The measure tables: Italian from column 100, French 150, German 200, Spanish 250, 50 wide.
void measureTableTexts(const QString& file, std::vector<Text>& out) {
    const Lang langs[] = {Lang::Ita, Lang::Fra, Lang::Deu, Lang::Esp};
    int n = 0;
    for (const QString& line : linesOf(kData + file)) {
        ++n;
        if (line.startsWith(QLatin1Char(';'))) {
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            const QString text = line.mid(99 + 50 * k, 50).trimmed();
            if (!text.isEmpty()) {
                out.push_back({langs[k], text, QStringLiteral("%1:%2").arg(file).arg(n)});
            }
        }
    }
}

// The structure files: after "$" and the text id come English, Italian, French, Spanish,
// Portuguese and German.
void structureTexts(const QString& file, std::vector<Text>& out) {
    int n = 0;
    for (const QString& line : linesOf(kData + file)) {
        ++n;
        const QStringList fields = line.split(QLatin1Char(','));
        const qsizetype dollar = fields.indexOf(QStringLiteral("$"));
        if (dollar < 0 || fields.size() < dollar + 8) {
            continue;
        }
        const QString where = QStringLiteral("%1:%2").arg(file).arg(n);
        out.push_back({Lang::Ita, fields[dollar + 3], where});
        out.push_back({Lang::Fra, fields[dollar + 4], where});
        out.push_back({Lang::Esp, fields[dollar + 5], where});
        out.push_back({Lang::Deu, fields[dollar + 7], where});
    }
}

// The text table: id, English, Italian, French, German, Spanish, where used.
void textTableTexts(std::vector<Text>& out) {
    QFile file(kData + QStringLiteral("sources/texts.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Lang langs[] = {Lang::Ita, Lang::Fra, Lang::Deu, Lang::Esp};
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (line.startsWith(QLatin1Char('#')) || fields.size() < 6) {
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            out.push_back({langs[k], fields[2 + k], QStringLiteral("texts.tsv id ") + fields[0]});
        }
    }
}

TEST(ShippedSpelling, TheRulesTellSubstitutesFromTrueSpellings) {
    struct Case {
        Lang lang;
        const char* text;
        bool substitute;
    };
    const Case cases[] = {
        {Lang::Deu, "A02 Ueberkompensation", true},
        {Lang::Deu, "Kondensatorueberlast", true},
        {Lang::Deu, "Wartung faellig", true},
        {Lang::Deu, "Abschaltverzoegerung", true},
        {Lang::Deu, "Schliesser", true},
        {Lang::Deu, "Oeffner", true},
        {Lang::Deu, "Kondensatorüberlast", false},
        {Lang::Deu, "ist aktuell", false},
        {Lang::Deu, "Steuerung neue Dauer", false},
        {Lang::Deu, "IP-Adresse", false},
        {Lang::Deu, "zuerst verbinden", false},
        {Lang::Deu, "Frequenz", false},
        {Lang::Esp, "Sobrecompensacion", true},
        {Lang::Esp, "Opciones", false},
        {Lang::Esp, "Tension baja", true},
        {Lang::Esp, "Tensión baja", false},
        {Lang::Fra, "Reglages de base", true},
        {Lang::Fra, "Tension basse", false},
        {Lang::Ita, "Proprieta allarmi", true},
        {Lang::Ita, "Abilita allarme", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(substitute({c.lang, QString::fromUtf8(c.text), {}}).has_value(), c.substitute)
            << c.text;
    }
}

TEST(ShippedSpelling, EveryShippedTextIsSpelledInItsLanguage) {
    std::vector<Text> texts;
    for (const char* file : {"08_BS.DAT", "12_BS.DAT", "AS.DAT", "FS.DAT", "SS.DAT", "ES.DAT"}) {
        pageTableTexts(QLatin1String(file), texts);
    }
    for (const char* file : {"Main_MT.DAT", "Tarv_MT.DAT", "Nesk_MT.DAT"}) {
        measureTableTexts(QLatin1String(file), texts);
    }
    const QStringList structures =
        QDir(kData + QStringLiteral("Setup")).entryList({QStringLiteral("*.dat")}, QDir::Files);
    ASSERT_FALSE(structures.isEmpty());
    for (const QString& file : structures) {
        structureTexts(QStringLiteral("Setup/") + file, texts);
    }
    textTableTexts(texts);
    ASSERT_GT(texts.size(), 4000U);
    for (const Text& t : texts) {
        if (const std::optional<QString> found = substitute(t)) {
            ADD_FAILURE() << t.where.toStdString() << " (" << name(t.lang) << "): \""
                          << t.text.toStdString() << "\" has \"" << found->toStdString() << '"';
        }
    }
}

}  // namespace
}  // namespace pelm
