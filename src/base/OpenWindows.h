#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace pelm {

// How a window is shown: modeless with the main window as owner, modeless without owner,
// modal over the main window, modal without owner.
enum class FormShow { Owned, Free, Modal, ModalFree };

// A window is loaded while a top-level window with its name as object name exists; it is
// shown while it is also visible. Looking never creates a window.
[[nodiscard]] QWidget* FindForm(const QString& name);
[[nodiscard]] bool IsFormLoaded(const QString& name);
[[nodiscard]] bool IsFormShown(const QString& name);

// True when any of the named windows is shown; one look at the open windows.
[[nodiscard]] bool AnyFormShown(const QStringList& names);

// Shows the named window, creating it first through its factory when it is not loaded. A
// modal window keeps the caller here until it has been hidden or closed. A window that has
// no factory yet is only logged.
void ShowForm(const QString& name, FormShow how);

// Hides the named window when it is loaded.
void HideForm(const QString& name);

using FormFactory = std::function<QWidget*()>;

// Replaces the factory of the named window; an empty factory restores the built-in one.
void SetFormFactory(const QString& name, FormFactory factory);

// The program's own windows by name: start-up hands them in once; SetFormFactory restores
// them. A window with no factory is only logged when asked for.
void SetBuiltInFormFactories(const QHash<QString, FormFactory>& table);

}  // namespace pelm
