#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QtGlobal>

#include "sim/SimRegisterMap.h"

namespace pelm::sim {

// The parameter tree of a Tarv or Nesk controller and the window through which
// the program reaches it: write the menu, the submenu (1 and above) and the
// parameter, then read or write the value register. Every read of the value
// returns the selected parameter and moves the selection to the next parameter
// of the same menu and submenu.
//
// Tarv parameters are selected by menu, submenu and parameter; a Nesk parameter
// by its flat number alone, whatever menu was written before it.
class ParameterWindow {
  public:
    explicit ParameterWindow(ParameterNumbering numbering = ParameterNumbering::Tree)
        : numbering_(numbering) {}

    // A number: a read of n registers gives its low 16 x n bits, high word first.
    void set(int menu, int submenu, int parameter, qint64 value);
    // A text: a read of n registers gives its first 2 x n bytes, blank-padded.
    void setText(int menu, int submenu, int parameter, const QByteArray& text);
    [[nodiscard]] qint64 value(int menu, int submenu, int parameter) const;
    [[nodiscard]] QByteArray text(int menu, int submenu, int parameter) const;

    // Selection. Writing the menu selects its submenu 0 and parameter 1.
    void selectMenu(int menu);
    void selectSubmenu(int submenu);
    void selectParameter(int parameter);
    [[nodiscard]] int menu() const { return menu_; }
    [[nodiscard]] int submenu() const { return submenu_; }
    [[nodiscard]] int parameter() const { return parameter_; }
    // True when the selection is that parameter (a Nesk's by its number alone).
    [[nodiscard]] bool selected(int menu, int submenu, int parameter) const {
        return selectedKey() == key(menu, submenu, parameter);
    }

    // The value register: a read of `count` registers advances the selection; a
    // write of one register stores a signed 16-bit number, of two a signed 32-bit
    // number, of more a text.
    [[nodiscard]] QList<quint16> readValue(int count);
    void writeValue(const QList<quint16>& words);

  private:
    struct Value {
        qint64 number = 0;
        QByteArray text;
        bool isText = false;
    };

    [[nodiscard]] quint64 key(int menu, int submenu, int parameter) const;
    [[nodiscard]] quint64 selectedKey() const { return key(menu_, submenu_, parameter_); }

    ParameterNumbering numbering_;
    QHash<quint64, Value> values_;
    int menu_ = 0;
    int submenu_ = 0;
    int parameter_ = 1;
};

}  // namespace pelm::sim
