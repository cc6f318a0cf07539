/*
 * Builds the keys and names of the tree nodes from two-digit numbers and the structure's text in
 * the language chosen in the window.
 */
#include "setup/structured/NodeNames.h"

#include "base/NumberText.h"
#include "setup/structured/ParamTree.h"

namespace pelm {
namespace {

// Menu names begin with their own key ("M05 "), which the node's key already gives.
constexpr int kMenuNameKey = 4;

QString named(const QString& key, const QString& name) {
    return key + QStringLiteral(" - ") + name;
}

}  // namespace

// For m = 5 the name is "M05 - " followed by the menu's text from its fifth character on.
QString MenuNodeName(int m) {
    return named(QStringLiteral("M") + TwoDigits(m),
                 ParamTree.Text(m, 0, 0, SetupXState.Language).mid(kMenuNameKey));
}

QString SubmenuNodeKey(int m, int s) {
    return QStringLiteral("P") + TwoDigits(m) + QLatin1Char('.') + TwoDigits(s);
}

// Submenu 0 leaves its part out: (5, 0, 4) gives "P05.04", while (5, 1, 4) gives "P05.01.04".
QString ParameterNodeKey(int m, int s, int p) {
    return QStringLiteral("P") + TwoDigits(m) + QLatin1Char('.') +
           (s >= 1 ? TwoDigits(s) + QLatin1Char('.') : QString()) + TwoDigits(p);
}

QString ParameterNodeName(int m, int s, int p) {
    return named(ParameterNodeKey(m, s, p), ParamTree.Text(m, s, p, SetupXState.Language));
}

}  // namespace pelm
