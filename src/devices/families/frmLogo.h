#pragma once

#include <QImage>
#include <QWidget>

#include "link/ReplyLedger.h"
#include "state/ControllerIdentity.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace pelm {

// The display-logo window: the logo of the current Tarv three times enlarged, its bitmap files,
// the paint program, the transfers (posted to the main loop) and, behind a small spot at the
// bottom-left corner, two service buttons that set the logo flags at once.
class frmLogo : public QWidget {
    Q_OBJECT

  public:
    explicit frmLogo(QWidget* parent = nullptr);

    // The working surface, the logo at its true size (128 x 80), and what the enlarged view
    // shows of it.
    [[nodiscard]] const QImage& ImgNorm() const { return imgNorm_; }
    void setImgNorm(const QImage& surface);
    // A picture was read, loaded or edited: the blank surface of a new window is no logo.
    [[nodiscard]] bool HoldsPicture() const { return holdsPicture_; }

    // The controller the picture was read from; none for a picture from a file or a new window.
    [[nodiscard]] const ControllerIdentity& readFrom() const { return readFrom_; }
    void setReadFrom(const ControllerIdentity& from) { readFrom_ = from; }
    // The answers the picture was read from: a late proof that one was another request's voids
    // the picture for a write back.
    [[nodiscard]] AnswerWatch& readAnswers() { return readAnswers_; }

    [[nodiscard]] QLabel* ImgBig() const { return imgBig_; }
    [[nodiscard]] QProgressBar* pbTxRx() const { return pbTxRx_; }
    [[nodiscard]] QPushButton* cmdLoad() const { return cmdLoad_; }
    [[nodiscard]] QPushButton* cmdSave() const { return cmdSave_; }
    [[nodiscard]] QPushButton* cmdEdit() const { return cmdEdit_; }
    [[nodiscard]] QPushButton* cmdEditor() const { return cmdEditor_; }
    [[nodiscard]] QPushButton* cmdRead() const { return cmdRead_; }
    [[nodiscard]] QPushButton* cmdWrite() const { return cmdWrite_; }
    [[nodiscard]] QPushButton* Command1() const { return command1_; }
    [[nodiscard]] QPushButton* Command2() const { return command2_; }
    [[nodiscard]] QWidget* Image1() const { return image1_; }

    // The buttons that write to the device follow the login (also at each activation).
    void Form_Activate();

    void cmdLoad_Click();
    void cmdSave_Click();
    void cmdEdit_Click();
    void cmdEditor_Click();
    void cmdRead_Click();
    void cmdWrite_Click();
    void Image1_Click();
    void Command1_Click();
    void Command2_Click();

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void showSurface();

    QImage imgNorm_;
    bool holdsPicture_ = false;
    ControllerIdentity readFrom_;
    AnswerWatch readAnswers_;
    QFrame* shape1_ = nullptr;
    QLabel* imgBig_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* lblDisplaySize_ = nullptr;
    QProgressBar* pbTxRx_ = nullptr;
    QPushButton* cmdLoad_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdEdit_ = nullptr;
    QPushButton* cmdEditor_ = nullptr;
    QPushButton* cmdRead_ = nullptr;
    QPushButton* cmdWrite_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QWidget* image1_ = nullptr;
};

// The logo window when it is loaded; nullptr otherwise (it is never created here).
[[nodiscard]] frmLogo* LogoWindow();

[[nodiscard]] QWidget* Create_frmLogo();

}  // namespace pelm
