#pragma once

#include <QString>
#include <QWidget>

#include "datalog/DataLogTable.h"
#include "datalog/frmPeriod.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pelm {

class DataLogGridModel;

// The data-log window: the records of a period (or all of them) in a grid, one row per
// sample and one column per logged item, with the period, "View all", export, delete and
// the Auto switch that refreshes it after every sample.
class frmLog : public QWidget, public DataLogWindow, public PeriodOwnerWindow {
    Q_OBJECT

  public:
    explicit frmLog(QWidget* parent = nullptr);
    ~frmLog() override;

    [[nodiscard]] QTableView* dbgLog() const { return dbgLog_; }
    [[nodiscard]] DataLogGridModel* gridModel() const { return model_; }
    [[nodiscard]] QLineEdit* txtFrom() const { return boxes_.From; }
    [[nodiscard]] QLineEdit* txtFromHr() const { return boxes_.FromHr; }
    [[nodiscard]] QLineEdit* txtTo() const { return boxes_.To; }
    [[nodiscard]] QLineEdit* txtToHr() const { return boxes_.ToHr; }
    [[nodiscard]] QPushButton* cmdSelect() const { return cmdSelect_; }
    [[nodiscard]] QPushButton* btnViewAll() const { return btnViewAll_; }
    [[nodiscard]] QPushButton* btnExport() const { return btnExport_; }
    [[nodiscard]] QPushButton* cmdCancel() const { return cmdCancel_; }
    [[nodiscard]] QCheckBox* chkAutoRefresh() const { return chkAutoRefresh_; }

    // Shows the period of the four boxes.
    void SelDate();
    // The caption of item i's column: slot, short text and unit.
    [[nodiscard]] static QString BuildColumnCaption(int item);
    // The grid's caption of every exported column: date, time and the items.
    [[nodiscard]] QStringList exportCaptions() const;

    // Deletes the records of the selected rows after the operator agreed.
    void deleteSelectedRows();

    // DataLogWindow
    [[nodiscard]] DataLogPeriod shownPeriod() const override { return period_; }
    void setLogCaption(const QString& caption) override;
    void refreshGrid() override;
    [[nodiscard]] bool autoRefresh() const override;
    void cannotRead(const QSqlError& error) override;
    void closeForRebuild() override;

    // PeriodOwnerWindow
    [[nodiscard]] PeriodBoxes periodBoxes() const override { return boxes_; }
    void periodChosen(const PeriodLimits& period) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void layoutColumns();
    void applyAccess();
    void btnViewAll_Click();

    QTableView* dbgLog_ = nullptr;
    DataLogGridModel* model_ = nullptr;
    PeriodBoxes boxes_;
    QPushButton* cmdSelect_ = nullptr;
    QPushButton* btnViewAll_ = nullptr;
    QPushButton* btnExport_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QCheckBox* chkAutoRefresh_ = nullptr;
    DataLogPeriod period_;
    bool readRefusalTold_ = false;  // the log could not be read, and the operator was told
};

// The window factory of the command word "Log".
[[nodiscard]] QWidget* Create_frmLog();

}  // namespace pelm
