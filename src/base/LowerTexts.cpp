/*
 * Holds the lookup handed down; LowerText falls back to the English text when none is set or the
 * lookup returns empty.
 */
#include "base/LowerTexts.h"

namespace pelm {
namespace {

TextLookup lookupOfTexts = nullptr;

}  // namespace

void SetLowerTextLookup(TextLookup lookup) {
    lookupOfTexts = lookup;
}

QString LowerText(int id, const char* english) {
    const QString text = lookupOfTexts != nullptr ? lookupOfTexts(id) : QString();
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

}  // namespace pelm
