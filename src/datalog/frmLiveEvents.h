#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace pelm {

// The event log of the current instrument, kept up to date while the window is open: every
// 2 s it raises the poll request that the main loop serves with the family's reader, which
// fills the grid. It exports the list to a text file and prints it.
class frmLiveEvents : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kPollMs = 2000;
    enum class Scroll { ToFirst, ToLast };

    explicit frmLiveEvents(QWidget* parent = nullptr);

    [[nodiscard]] QTableWidget* FGrid1() const { return grid_; }
    [[nodiscard]] QLabel* labLoading() const { return loading_; }
    [[nodiscard]] QPushButton* btnExport() const { return export_; }
    [[nodiscard]] QPushButton* btnPrint() const { return print_; }
    [[nodiscard]] QPushButton* btnClose() const { return close_; }
    [[nodiscard]] QTimer* Timer1() const { return timer_; }

    // Fills the grid with the rows (without the header), sets the caption and shows the grid
    // over the loading label.
    void showEvents(const QString& caption, const QList<QStringList>& rows, Scroll scroll);

    // Every row of the grid, the header first.
    [[nodiscard]] QList<QStringList> rowTexts() const;

    // Lays the window out for its size in twips; too small a window keeps the last layout.
    void layoutFor(double widthTw, double heightTw);

    // The export of the list to a text file chosen by the operator.
    void btnExport_Click();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // Widens the number, date and time columns where a text or caption is wider than their
    // design (a Tarv's date in full, a longer caption of another language).
    void fitFixedColumns();

    QTableWidget* grid_ = nullptr;
    QLabel* loading_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* close_ = nullptr;
    QTimer* timer_ = nullptr;
};

// The open live events window; nullptr when it is not open (or is closing), so that a reader
// never writes into a window closed while it waited for the device.
[[nodiscard]] frmLiveEvents* OpenLiveEventsWindow();

// The window factory that ShowForm uses for "frmLiveEvents".
QWidget* Create_frmLiveEvents();

}  // namespace pelm
