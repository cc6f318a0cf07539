#pragma once

class QAbstractItemView;
class QObject;
class QTabBar;
class QTabWidget;
class QWidget;

namespace pelm {

// Windows keep the text ids of their texts in properties of their own, apart
// from the texts, so that TranslateForm can translate a window again and again
// (after a change of language every text changes, tool tips and tabs included).
// An id of 0 or below marks a text that is not translated: it keeps its
// designed wording.

// Caption of a widget (window title, label, button, check box, group box,
// menu title) or text of an action (menu item).
void setTextId(QObject* object, int id);

// Tool tip of a widget (a status-bar panel, a combo box...) or of an action
// (a toolbar button).
void setToolTipId(QObject* object, int id);

// Caption and tool tip of tab index of a tab widget or a tab bar.
void setTabTextId(QTabWidget* tabs, int index, int id);
void setTabToolTipId(QTabWidget* tabs, int index, int id);
void setTabTextId(QTabBar* tabs, int index, int id);
void setTabToolTipId(QTabBar* tabs, int index, int id);

// Header text of a column of a list, tree or table view.
void setColumnTextId(QAbstractItemView* view, int column, int id);

// The caption id of an object; 0 when it has none.
[[nodiscard]] int textId(const QObject* object);

// The tool-tip id of an object; 0 when it has none.
[[nodiscard]] int toolTipId(const QObject* object);

// Replaces every text of the window that has an id (its title, and the
// captions, tool tips, tab captions, tab tool tips and column headers of all
// its widgets and actions) by GetText of the id. Each text is done on its own:
// when a lookup fails (no translations database) that one text keeps what it
// shows. An id without a text in the table gives an empty text.
void TranslateForm(QWidget* window);

}  // namespace pelm
