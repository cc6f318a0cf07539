#include "texts/ToolkitTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <cstring>

#include "texts/Texts.h"

namespace pelm {
namespace {

// A caption of the toolkit, by the context and source text it asks its translators for, and
// the text of ours that gives it; tail is added as it stands ("Options >>").
struct ToolkitCaption {
    const char* context;
    const char* source;
    int textId;
    const char* tail;
};

constexpr ToolkitCaption kCaptions[] = {
    {"QPlatformTheme", "OK", 4300, ""},          {"QPlatformTheme", "&Yes", 238, ""},
    {"QPlatformTheme", "&No", 237, ""},          {"QPlatformTheme", "Cancel", 28, ""},
    {"QPlatformTheme", "Save", 4303, ""},        {"QPlatformTheme", "Open", 4302, ""},
    {"QFileDialog", "Save As", 4301, ""},        {"QFileDialog", "Open", 4302, ""},
    {"QFileDialog", "&Save", 4303, ""},          {"QFileDialog", "&Open", 4302, ""},
    {"QFileDialog", "Look in:", 4304, ""},       {"QFileDialog", "File &name:", 4305, ""},
    {"QFileDialog", "Files of type:", 4306, ""}, {"QPrintDialog", "Print", 32, ""},
    {"QPrintDialog", "&Print", 32, ""},          {"QPrintDialog", "&Options >>", 35, " >>"},
    {"QPrintDialog", "&Options <<", 35, " <<"},  {"QPrintWidget", "P&roperties", 4307, ""},
};

// Our texts for the captions above, in the language set when it was made.
class OwnCaptions final : public QTranslator {
  public:
    explicit OwnCaptions(int language, QObject* parent)
        : QTranslator(parent), language_(language) {}

    [[nodiscard]] bool isEmpty() const override { return false; }

    [[nodiscard]] QString translate(const char* context, const char* source,
                                    const char* /*disambiguation*/, int /*n*/) const override {
        if (context == nullptr || source == nullptr) {
            return {};
        }
        for (const ToolkitCaption& c : kCaptions) {
            if (std::strcmp(c.context, context) != 0 || std::strcmp(c.source, source) != 0) {
                continue;
            }
            QString text = GetTextLang(c.textId, language_);
            if (text.isEmpty()) {
                return {};
            }
            text.replace(QLatin1Char('&'), QStringLiteral("&&"));
            // A caption with a shortcut letter keeps one, on its first letter.
            const bool shortcut = std::strchr(source, '&') != nullptr;
            return (shortcut ? QStringLiteral("&") : QString()) + text +
                   QString::fromLatin1(c.tail);
        }
        return {};
    }

  private:
    int language_;
};

// The toolkit's file name of each language column; none for English.
QString toolkitLocale(int language) {
    switch (language) {
        case 2:
            return QStringLiteral("it");
        case 3:
            return QStringLiteral("fr");
        case 4:
            return QStringLiteral("de");
        case 5:
            return QStringLiteral("es");
        default:
            return {};
    }
}

QPointer<QTranslator> own;
QPointer<QTranslator> toolkit;
// What is installed: the language and the folder its toolkit translation was looked for in.
int installedLanguage = 1;
QString installedFolder;

void removeInstalled() {
    for (QPointer<QTranslator>* t : {&toolkit, &own}) {
        if (!t->isNull()) {
            QCoreApplication::removeTranslator(t->data());
            delete t->data();
        }
    }
}

}  // namespace

void InstallToolkitTexts(int language, const QString& folder) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return;
    }
    if (!own.isNull() && language == installedLanguage && folder == installedFolder) {
        return;
    }
    removeInstalled();
    installedLanguage = language;
    installedFolder = folder;
    const QString locale = toolkitLocale(language);
    if (locale.isEmpty()) {
        return;
    }
    // The translator installed last is asked first: the toolkit's own translation, where there
    // is one, gives every caption with its shortcut letter; ours fills what it lacks.
    own = new OwnCaptions(language, app);
    QCoreApplication::installTranslator(own);
    auto* qt = new QTranslator(app);
    if (!qt->load(QStringLiteral("qtbase_") + locale, folder)) {
        delete qt;
        return;
    }
    toolkit = qt;
    QCoreApplication::installTranslator(toolkit);
}

void InstallToolkitTexts(int language) {
    InstallToolkitTexts(language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace pelm
