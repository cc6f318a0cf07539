#pragma once

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace pelm {

class Panel3D;

// The harmonic-protection values of a Tarv's expansion slot 1: per phase the current and its
// percentage with a bar, two temperatures with bars, and per phase the THD and the 5th, 7th,
// 11th and 13th harmonics. A view only: the Tarv poll cycle reads and shows the values while
// it is shown. Phases and temperatures are indexed from 0.
class frmProtArmoniche : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kPhases = 3;
    static constexpr int kTemperatures = 2;
    // Rows of the harmonic frame: THD, h05, h07, h11, h13.
    static constexpr int kHarmonicRows = 5;

    explicit frmProtArmoniche(QWidget* parent = nullptr);

    [[nodiscard]] QComboBox* cmbEspansione() const { return cmbEspansione_; }
    [[nodiscard]] QGroupBox* fraCorr() const { return fraCorr_; }
    [[nodiscard]] QGroupBox* fraTemp() const { return fraTemp_; }
    [[nodiscard]] QGroupBox* fraArmo() const { return fraArmo_; }
    [[nodiscard]] QLineEdit* txt_I(int phase) const { return at(txtI_, phase); }
    [[nodiscard]] Panel3D* ssPan_I(int phase) const { return at(barI_, phase); }
    [[nodiscard]] QLabel* lbl_I(int phase) const { return at(lblI_, phase); }
    [[nodiscard]] QLineEdit* txt_temp(int i) const { return at(txtTemp_, i); }
    [[nodiscard]] Panel3D* ssPan_temp(int i) const { return at(barTemp_, i); }
    [[nodiscard]] QLabel* lbl_temp(int i) const { return at(lblTemp_, i); }
    // Row 0 THD, 1 h05, 2 h07, 3 h11, 4 h13.
    [[nodiscard]] QLineEdit* txtHarmonic(int row, int phase) const;
    [[nodiscard]] QLineEdit* txt_thd(int phase) const { return txtHarmonic(0, phase); }
    [[nodiscard]] QLineEdit* txt_h05(int phase) const { return txtHarmonic(1, phase); }
    [[nodiscard]] QLineEdit* txt_h07(int phase) const { return txtHarmonic(2, phase); }
    [[nodiscard]] QLineEdit* txt_h11(int phase) const { return txtHarmonic(3, phase); }
    [[nodiscard]] QLineEdit* txt_h13(int phase) const { return txtHarmonic(4, phase); }

    void Form_Load();
    void Form_Activate();

  protected:
    bool event(QEvent* e) override;

  private:
    template <typename T, size_t N>
    static T* at(const std::array<T*, N>& items, int i) {
        return i >= 0 && static_cast<size_t>(i) < N ? items[static_cast<size_t>(i)] : nullptr;
    }

    void buildCurrents();
    void buildTemperatures();
    void buildHarmonics();

    QComboBox* cmbEspansione_ = nullptr;
    QGroupBox* fraCorr_ = nullptr;
    QGroupBox* fraTemp_ = nullptr;
    QGroupBox* fraArmo_ = nullptr;
    std::array<QLineEdit*, kPhases> txtI_{};
    std::array<Panel3D*, kPhases> barI_{};
    std::array<QLabel*, kPhases> lblI_{};
    std::array<QLineEdit*, kTemperatures> txtTemp_{};
    std::array<Panel3D*, kTemperatures> barTemp_{};
    std::array<QLabel*, kTemperatures> lblTemp_{};
    std::array<std::array<QLineEdit*, kPhases>, kHarmonicRows> txtHarmonic_{};
};

// The window factory that ShowForm uses for "frmProtArmoniche".
QWidget* Create_frmProtArmoniche();

}  // namespace pelm
