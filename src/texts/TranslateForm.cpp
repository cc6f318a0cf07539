/*
 * Records text ids on Qt objects as dynamic properties, and later rewrites captions, tool tips,
 * tab labels and column headers from them in the current language. The setters only store ids;
 * nothing changes on screen until TranslateForm walks a window, its actions and every descendant,
 * each object once, through translateObject. An id below 1 or a failed lookup leaves the existing
 * text as it is, so designed texts survive and TranslateForm can be run again after a language
 * change. Tab widgets keep ids on their pages; bare tab bars and item views keep maps keyed by the
 * index as a decimal string.
 */
#include "texts/TranslateForm.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMetaProperty>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVariantMap>
#include <QWidget>

#include <optional>

#include "texts/Texts.h"

namespace pelm {
namespace {

// The ids live in dynamic properties, never in the texts they replace.
constexpr const char* kTextId = "pelmTextId";
constexpr const char* kToolTipId = "pelmToolTipId";
// A tab of a tab widget keeps its ids on its page, so they follow the page.
constexpr const char* kTabTextId = "pelmTabTextId";
constexpr const char* kTabToolTipId = "pelmTabToolTipId";
// A bare tab bar and a view keep maps of index to id.
constexpr const char* kTabTextIds = "pelmTabTextIds";
// QVariantMap keys are strings, so indexes are stored as decimal text; an unset property reads as
// an empty map.
constexpr const char* kTabToolTipIds = "pelmTabToolTipIds";
constexpr const char* kColumnTextIds = "pelmColumnTextIds";

// A value that does not convert, such as the invalid QVariant of an unset property, gives 0, which
// textFor treats as no id.
int idIn(const QVariant& value) {
    bool ok = false;
    const int id = value.toInt(&ok);
    return ok ? id : 0;
}

// A null object, such as a missing tab page, reads as having no id.
int idOf(const QObject* object, const char* name) {
    return object == nullptr ? 0 : idIn(object->property(name));
}

// The map is copied out, one entry set and stored back: setting index 3 to 120 on an empty map
// stores {"3": 120}, and a repeated index overwrites.
void setIdInMap(QObject* object, const char* name, int index, int id) {
    QVariantMap ids = object->property(name).toMap();
    ids.insert(QString::number(index), id);
    object->setProperty(name, ids);
}

// The text of the id, or nullopt when the id marks an untranslated text or the
// lookup fails; in both cases the caller leaves the text as it is.
std::optional<QString> textFor(int id) {
    // 0, the default for any unset id, and negatives both mean the text stays untranslated.
    if (id < 1) {
        return std::nullopt;
    }
    return LookupText(id, LanguageIndex);
}

void setCaption(QObject* object, const QString& text) {
    // Order matters: menus and group boxes are widgets, and a menu can be a window, so their
    // titles are matched before the window-title branch; any other object with a text property,
    // such as a label or button, gets that property.
    if (auto* action = qobject_cast<QAction*>(object)) {
        action->setText(text);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        group->setTitle(text);
    } else if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->isWindow()) {
        widget->setWindowTitle(text);
    } else if (object->metaObject()->indexOfProperty("text") >= 0) {
        object->setProperty("text", text);
    }
}

void setToolTip(QObject* object, const QString& text) {
    // Objects that are neither actions nor widgets keep no tool tip and are skipped.
    if (auto* action = qobject_cast<QAction*>(object)) {
        action->setToolTip(text);
    } else if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->setToolTip(text);
    }
}

// Reading ids from the page lets a label follow its page when tabs are moved or inserted.
void translateTabWidget(QTabWidget* tabs) {
    for (int i = 0; i < tabs->count(); ++i) {
        const QWidget* page = tabs->widget(i);
        if (const auto text = textFor(idOf(page, kTabTextId))) {
            tabs->setTabText(i, *text);
        }
        if (const auto tip = textFor(idOf(page, kTabToolTipId))) {
            tabs->setTabToolTip(i, *tip);
        }
    }
}

void translateTabBar(QTabBar* tabs) {
    // Here ids stay with the index: tab i takes the id of position i, whatever tab sits there now.
    const QVariantMap texts = tabs->property(kTabTextIds).toMap();
    const QVariantMap tips = tabs->property(kTabToolTipIds).toMap();
    for (int i = 0; i < tabs->count(); ++i) {
        if (const auto text = textFor(idIn(texts.value(QString::number(i))))) {
            tabs->setTabText(i, *text);
        }
        if (const auto tip = textFor(idIn(tips.value(QString::number(i))))) {
            tabs->setTabToolTip(i, *tip);
        }
    }
}

void setColumnText(QAbstractItemView* view, int column, const QString& text) {
    // A table widget's model keeps no header text for a column without an item.
    auto* table = qobject_cast<QTableWidget*>(view);
    // Creating the item gives the column a header that holds the text; later passes find the item
    // and go through the model.
    if (table != nullptr && table->horizontalHeaderItem(column) == nullptr) {
        table->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        return;
    }
    // A view without a model is skipped.
    if (QAbstractItemModel* model = view->model()) {
        model->setHeaderData(column, Qt::Horizontal, text);
    }
}

void translateColumns(QAbstractItemView* view) {
    const QVariantMap columns = view->property(kColumnTextIds).toMap();
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        if (const auto text = textFor(idIn(it.value()))) {
            // Keys were written by QString::number, so toInt reads back the column.
            setColumnText(view, it.key().toInt(), *text);
        }
    }
}

// Caption and tool tip ids apply to any object; tab and column ids only to the matching widget
// kind, chosen in this order.
void translateObject(QObject* object) {
    if (const auto text = textFor(idOf(object, kTextId))) {
        setCaption(object, *text);
    }
    if (const auto tip = textFor(idOf(object, kToolTipId))) {
        setToolTip(object, *tip);
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
        translateTabWidget(tabs);
    } else if (auto* bar = qobject_cast<QTabBar*>(object)) {
        translateTabBar(bar);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(object)) {
        translateColumns(view);
    }
}

}  // namespace

// Only records the id; the text appears at the next TranslateForm of the window holding the
// object.
void setTextId(QObject* object, int id) {
    object->setProperty(kTextId, id);
}

void setToolTipId(QObject* object, int id) {
    object->setProperty(kToolTipId, id);
}

void setTabTextId(QTabWidget* tabs, int index, int id) {
    // An index with no page records nothing.
    if (QWidget* page = tabs->widget(index)) {
        page->setProperty(kTabTextId, id);
    }
}

void setTabToolTipId(QTabWidget* tabs, int index, int id) {
    if (QWidget* page = tabs->widget(index)) {
        page->setProperty(kTabToolTipId, id);
    }
}

// Stored by index, read back by translateTabBar for whatever tab then sits there.
void setTabTextId(QTabBar* tabs, int index, int id) {
    setIdInMap(tabs, kTabTextIds, index, id);
}

void setTabToolTipId(QTabBar* tabs, int index, int id) {
    setIdInMap(tabs, kTabToolTipIds, index, id);
}

// Applied by translateColumns, through the table's header item or the view's model.
void setColumnTextId(QAbstractItemView* view, int column, int id) {
    setIdInMap(view, kColumnTextIds, column, id);
}

// 0 when no id was set or the stored value is not an int.
int textId(const QObject* object) {
    return idOf(object, kTextId);
}

int toolTipId(const QObject* object) {
    return idOf(object, kToolTipId);
}

// A null window is ignored.
void TranslateForm(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    // The window itself is seeded into seen and never reaches translateObject, so it gets only its
    // title and tool tip here.
    if (const auto title = textFor(idOf(window, kTextId))) {
        window->setWindowTitle(*title);
    }
    if (const auto tip = textFor(idOf(window, kToolTipId))) {
        window->setToolTip(*tip);
    }
    // Actions added to a widget need not be its children: visit both.
    QSet<QObject*> seen{window};
    // The set keeps an action shared by several widgets from being translated more than once.
    const auto visit = [&seen](QObject* object) {
        if (!seen.contains(object)) {
            seen.insert(object);
            translateObject(object);
        }
    };
    // Actions added to the window come first.
    for (QAction* action : window->actions()) {
        visit(action);
    }
    // findChildren is recursive, so descendants at every depth are visited, menus included.
    for (QObject* child : window->findChildren<QObject*>()) {
        visit(child);
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            // These actions may be owned by another object, so they are visited through each
            // widget as well.
            for (QAction* action : widget->actions()) {
                visit(action);
            }
        }
    }
}

}  // namespace pelm
