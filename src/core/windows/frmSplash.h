#pragma once

#include <QFrame>
#include <QString>
#include <QWidget>

#include "update/UpdateCheck.h"

namespace pelm {

class Label;
class Picture;

// The about window: the edition's logo, brand and product name, the program version and the
// edition's web address, and the answer of the program update check. Opened modeless from the
// Help menu; a key press or a click on its frame closes it, and opening it again loads it anew.
//
// It appears at once; the update check runs right after it is shown, with the window alive
// while the server answers (up to the fetch's time-out), and shows its result at the bottom.
class frmSplash : public QWidget {
    Q_OBJECT

  public:
    explicit frmSplash(QWidget* parent = nullptr);

    [[nodiscard]] QFrame* Frame1() const { return frame1_; }
    [[nodiscard]] Picture* Picture1() const { return picture1_; }
    [[nodiscard]] Label* Label1() const { return label1_; }
    [[nodiscard]] Label* Label2() const { return label2_; }
    [[nodiscard]] Label* Label3() const { return label3_; }
    [[nodiscard]] Label* Label4() const { return label4_; }
    [[nodiscard]] Label* lblProductName() const { return lblProductName_; }
    [[nodiscard]] Label* lblVersion() const { return lblVersion_; }
    [[nodiscard]] Label* labWeb() const { return labWeb_; }
    [[nodiscard]] Picture* ImgUpdate() const { return imgUpdate_; }
    [[nodiscard]] Picture* ImgUpgrade() const { return imgUpgrade_; }
    [[nodiscard]] Label* LblUpdate() const { return lblUpdate_; }

    // The update check has run (or was skipped because the window could not be filled).
    [[nodiscard]] bool updateCheckDone() const { return checkDone_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildControls();
    [[nodiscard]] bool Form_Load();
    void labWeb_Click();
    void LblUpdate_Click();
    void Label2_DblClick();

    QFrame* frame1_ = nullptr;
    Picture* picture1_ = nullptr;
    Label* label1_ = nullptr;
    Label* label2_ = nullptr;
    Label* label3_ = nullptr;
    Label* label4_ = nullptr;
    Label* lblProductName_ = nullptr;
    Label* lblVersion_ = nullptr;
    Label* labWeb_ = nullptr;
    Picture* imgUpdate_ = nullptr;
    Picture* imgUpgrade_ = nullptr;
    Label* lblUpdate_ = nullptr;
    bool filled_ = false;  // the load steps before the update check all succeeded
    bool shownOnce_ = false;
    bool checkDone_ = false;
};

// A new about window for the window registry ("frmSplash").
[[nodiscard]] QWidget* Create_frmSplash();

// The version text after a double click on it: the short form major.minor when the shown text
// is longer than three characters, else the long form major.minor.revision.
[[nodiscard]] QString ToggledVersionText(const QString& shown, const VersionNumber& version);

// The brand (the first word of the long product name with its blank; empty when the name has
// no blank) and the rest of the name.
struct ProductNameParts {
    QString Brand;
    QString Name;
};
[[nodiscard]] ProductNameParts SplitProductName(const QString& longName);

}  // namespace pelm
