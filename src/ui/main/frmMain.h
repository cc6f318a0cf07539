#pragma once

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolBar;

namespace pelm {

class FormSurface;
class ImageList;
class Label;
class LineShape;
class Panel3D;
class Picture;
class Shape;
class SSDisp;
class UpDown;

// The program's one permanent window: the current instrument's identity, line
// state, alarm, gauges, power factor, set-point, phase-angle dial and the 32
// step panels, under the menus, the toolbar Toolbar1 and the status bar
// StatusBar1.
//
// Every control carries its name as objectName; an element of a control array
// is named "name(i)" and reached by index from 0. Status-bar panels and toolbar
// buttons are also named by their key. Geometry is kept in twips (Twips.h).
// The client area's twip 0 is the top of the toolbar, as in the layout rules;
// the client surface begins under the toolbar and has the toolbar's design
// height (360) as its twip origin, so a region at top 600 sits 240 twips
// under the toolbar whatever the toolbar's real height.
//
// Text ids: captions and tool tips that come from the Texts table carry their
// ids through setTextId / setToolTipId, so TranslateForm translates the window.
class frmMain : public QMainWindow {
    Q_OBJECT

  public:
    static constexpr double kDesignWidth = 17880;
    static constexpr double kDesignHeight = 10290;
    static constexpr double kToolbarHeight = 360;
    static constexpr int kStepCount = 32;
    static constexpr int kScaleDots = 37;
    static constexpr int kCommandItems = 27;

    // Builds the window (its load step).
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    frmMain(const frmMain&) = delete;
    frmMain& operator=(const frmMain&) = delete;

    // The layout rules for an outer window width in twips; the resize event
    // applies them with the window's own width and state.
    void applyLayout(double widthTw, Qt::WindowStates state = Qt::WindowNoState);

    // Places the scale dots of the dial around Shape1.
    void DCShape();

    // Leaves exactly the highlighted label of a gauge opaque and bordered.
    void StileScritte(Label* highlighted, Label* first, Label* second, Label* third);

    // The window's back colour and background picture (of its client area).
    void setBackColor(const QColor& color);
    [[nodiscard]] QColor backColor() const;
    void setBackPicture(const QPixmap& picture);
    [[nodiscard]] QPixmap backPicture() const;
    [[nodiscard]] FormSurface* surface() const { return surface_; }

    // Menus: the top-level menus and submenus by name, and every item (a
    // submenu's item is its menu action) by name.
    [[nodiscard]] QMenu* menu(const QString& name) const { return menus_.value(name); }
    [[nodiscard]] QAction* menuItem(const QString& name) const { return menuItems_.value(name); }
    [[nodiscard]] QStringList menuItemNames() const { return menuItemOrder_; }
    // The numbered device commands of the Tools menu; only element 0 exists
    // until LoadMnuComandiList creates the others.
    [[nodiscard]] QAction* mnuComandiList(int i) const;
    QAction* LoadMnuComandiList(int i);

    // The toolbar: buttons by key or by number (1 to 44, separators included).
    [[nodiscard]] QToolBar* Toolbar1() const { return toolbar_; }
    [[nodiscard]] QAction* toolbarButton(const QString& key) const;
    [[nodiscard]] QAction* toolbarButton(int number) const;
    [[nodiscard]] int toolbarButtonCount() const { return static_cast<int>(buttons_.size()); }
    [[nodiscard]] QComboBox* InstList() const { return instList_; }

    // The status bar: panels by key or by number (1 to 9).
    [[nodiscard]] QStatusBar* StatusBar1() const { return statusBar_; }
    [[nodiscard]] Label* statusPanel(const QString& key) const;
    [[nodiscard]] Label* statusPanel(int number) const;
    // Left of the panels, shown only while a pick in the instrument list waits: why it waits.
    [[nodiscard]] Label* lblPickWaits() const { return lblPickWaits_; }

    [[nodiscard]] QTimer* Timer1() const { return timer1_; }
    // Step pictures 1 to 8: 1 step in, 2 step out, 3 to 8 the special outputs
    // in pairs (in, out); 7 also a step that is changing.
    [[nodiscard]] ImageList* ImageList2() const { return imageList2_; }
    // Toolbar pictures by button key.
    [[nodiscard]] ImageList* ImageListNew() const { return imageListNew_; }

    // Regions.
    [[nodiscard]] Panel3D* SSPanel2() const { return ssPanel2_; }
    [[nodiscard]] Panel3D* SSPanel3() const { return ssPanel3_; }
    [[nodiscard]] Panel3D* SSPanel4() const { return ssPanel4_; }
    [[nodiscard]] Panel3D* SSPanel5() const { return ssPanel5_; }
    [[nodiscard]] Panel3D* SSPanel6() const { return ssPanel6_; }
    [[nodiscard]] Panel3D* SSPanel7() const { return ssPanel7_; }
    [[nodiscard]] Panel3D* panInfo() const { return panInfo_; }
    [[nodiscard]] Panel3D* StepPanel() const { return stepPanel_; }

    // Gauges.
    [[nodiscard]] Label* Label2() const { return label2_; }
    [[nodiscard]] Label* Label6() const { return label6_; }
    [[nodiscard]] Label* Label11() const { return label11_; }
    [[nodiscard]] Label* Label1() const { return label1_; }
    [[nodiscard]] Label* Label8() const { return label8_; }
    [[nodiscard]] Panel3D* barVolt() const { return barVolt_; }
    [[nodiscard]] Label* labVolt(int i) const { return at(labVolt_, i); }
    [[nodiscard]] Label* labMaxVolt() const { return labMaxVolt_; }
    [[nodiscard]] Picture* picMaxVolt() const { return picMaxVolt_; }
    [[nodiscard]] Label* labVsca(int i) const { return at(labVsca_, i); }
    [[nodiscard]] Panel3D* barCurr() const { return barCurr_; }
    [[nodiscard]] Label* labCurr(int i) const { return at(labCurr_, i); }
    [[nodiscard]] Label* labMaxCurr() const { return labMaxCurr_; }
    [[nodiscard]] Picture* picMaxCurr() const { return picMaxCurr_; }
    [[nodiscard]] Panel3D* barOvrl() const { return barOvrl_; }
    [[nodiscard]] Label* labOvrl(int i) const { return at(labOvrl_, i); }
    [[nodiscard]] Label* labMaxOvrl() const { return labMaxOvrl_; }
    [[nodiscard]] Picture* picMaxOvrl() const { return picMaxOvrl_; }
    [[nodiscard]] Panel3D* barKvarPlu() const { return barKvarPlu_; }
    [[nodiscard]] Panel3D* barKvarMin() const { return barKvarMin_; }
    [[nodiscard]] Label* labKvar() const { return labKvar_; }
    [[nodiscard]] Panel3D* barTempPlu() const { return barTempPlu_; }
    [[nodiscard]] Label* labTemp() const { return labTemp_; }
    [[nodiscard]] Label* labMaxTemp() const { return labMaxTemp_; }
    [[nodiscard]] Picture* picMaxTemp() const { return picMaxTemp_; }
    [[nodiscard]] Label* labtempscale(int i) const { return at(labtempscale_, i); }

    // Power factor, set-point, weekly power factor.
    [[nodiscard]] Panel3D* sspCosf() const { return sspCosf_; }
    [[nodiscard]] Panel3D* sspSet() const { return sspSet_; }
    [[nodiscard]] Panel3D* sspWeek() const { return sspWeek_; }
    [[nodiscard]] SSDisp* ssdCosf(int i) const { return at(ssdCosf_, i); }
    [[nodiscard]] Label* labDpfInd() const { return labDpfInd_; }
    [[nodiscard]] Label* labDpfCap() const { return labDpfCap_; }
    [[nodiscard]] Label* labSetInd() const { return labSetInd_; }
    [[nodiscard]] Label* labSetCap() const { return labSetCap_; }
    [[nodiscard]] Label* labWeekInd() const { return labWeekInd_; }
    [[nodiscard]] Label* labWeekCap() const { return labWeekCap_; }
    [[nodiscard]] Label* labCosf() const { return labCosf_; }
    [[nodiscard]] Label* labIndCap() const { return labIndCap_; }
    [[nodiscard]] Label* LabSetDpf() const { return labSetDpf_; }
    [[nodiscard]] Label* labSetIndCap() const { return labSetIndCap_; }
    [[nodiscard]] Label* labWeek() const { return labWeek_; }
    [[nodiscard]] QScrollBar* barSetPoint() const { return barSetPoint_; }
    [[nodiscard]] UpDown* udSetPoint() const { return udSetPoint_; }
    [[nodiscard]] Shape* Shape2() const { return shape2_; }
    [[nodiscard]] Shape* Shape3() const { return shape3_; }
    [[nodiscard]] Label* Label10() const { return label10_; }
    [[nodiscard]] Label* Label7() const { return label7_; }
    [[nodiscard]] Label* Label9() const { return label9_; }
    [[nodiscard]] Label* labPhaseAngle() const { return labPhaseAngle_; }

    // The phase-angle dial.
    [[nodiscard]] Panel3D* PanAngle() const { return panAngle_; }
    [[nodiscard]] Shape* Shape1() const { return shape1_; }
    [[nodiscard]] Shape* ShpCosScale(int i) const { return at(shpCosScale_, i); }
    [[nodiscard]] Shape* shpActDpf(int i) const { return at(shpActDpf_, i); }
    [[nodiscard]] Shape* shpSet() const { return shpSet_; }
    [[nodiscard]] LineShape* linVector() const { return linVector_; }
    [[nodiscard]] LineShape* linRadius(int i) const { return at(linRadius_, i); }
    [[nodiscard]] Label* labSfas(int i) const { return at(labSfas_, i); }
    [[nodiscard]] Label* labOnStep() const { return labOnStep_; }
    [[nodiscard]] Label* labSloErr() const { return labSloErr_; }
    [[nodiscard]] Label* labstepneed() const { return labstepneed_; }
    [[nodiscard]] Label* labStepSlct() const { return labStepSlct_; }
    [[nodiscard]] Label* labRifIntg() const { return labRifIntg_; }
    [[nodiscard]] Label* labRifNval() const { return labRifNval_; }
    [[nodiscard]] Label* labmeankvar() const { return labmeankvar_; }

    // The information panel.
    [[nodiscard]] Label* lblDeviceName() const { return lblDeviceName_; }
    [[nodiscard]] Label* lblDeviceName2() const { return lblDeviceName2_; }
    [[nodiscard]] Label* lblDeviceUserName() const { return lblDeviceUserName_; }
    [[nodiscard]] Label* lblDeviceUserName2() const { return lblDeviceUserName2_; }
    [[nodiscard]] LineShape* DeviceLine(int i) const { return at(deviceLine_, i); }
    [[nodiscard]] Picture* DeviceImage() const { return deviceImage_; }
    [[nodiscard]] Label* lblStatusLine() const { return lblStatusLine_; }
    [[nodiscard]] Label* lblDeviceInfoOL(int i) const { return at(lblDeviceInfoOL_, i); }
    // Elements 0 to 3 ("Exp 1" to "Exp 4") and 8 to 11 (information captions).
    [[nodiscard]] Label* lblLabel1(int i) const { return at(lblLabel1_, i); }
    [[nodiscard]] Label* lblExp(int i) const { return at(lblExp_, i); }
    [[nodiscard]] Picture* Image1(int i) const { return at(image1_, i); }
    [[nodiscard]] Panel3D* pnlError() const { return pnlError_; }
    [[nodiscard]] Panel3D* lblError() const { return lblError_; }
    [[nodiscard]] Picture* ImageErr() const { return imageErr_; }
    [[nodiscard]] Label* labTitle() const { return labTitle_; }

    // The step strip.
    [[nodiscard]] Panel3D* SSPanel1() const { return ssPanel1_; }
    [[nodiscard]] Panel3D* SSPanel8() const { return ssPanel8_; }
    [[nodiscard]] Label* labStepKvarFix() const { return labStepKvarFix_; }
    [[nodiscard]] Panel3D* panStepPercFix(int i) const { return at(panStepPercFix_, i); }
    [[nodiscard]] Label* labStepCountFix(int i) const { return at(labStepCountFix_, i); }
    [[nodiscard]] Label* labStepTimeFix(int i) const { return at(labStepTimeFix_, i); }
    [[nodiscard]] QFrame* Frame6() const { return frame6_; }
    [[nodiscard]] QFrame* Frame7() const { return frame7_; }
    [[nodiscard]] QScrollBar* scrCond() const { return scrCond_; }
    [[nodiscard]] Panel3D* panStep(int i) const { return at(panStep_, i); }
    [[nodiscard]] Label* labStep(int i) const { return at(labStep_, i); }
    [[nodiscard]] Picture* picStep(int i) const { return at(picStep_, i); }
    [[nodiscard]] Label* labStepKvar(int i) const { return at(labStepKvar_, i); }
    [[nodiscard]] Panel3D* panStepPerc(int i) const { return at(panStepPerc_, i); }
    [[nodiscard]] Label* labStepCount(int i) const { return at(labStepCount_, i); }
    [[nodiscard]] Label* labStepTime(int i) const { return at(labStepTime_, i); }
    [[nodiscard]] QPushButton* cmdStepIn(int i) const { return at(cmdStepIn_, i); }
    [[nodiscard]] QPushButton* cmdStepOut(int i) const { return at(cmdStepOut_, i); }

    // Whether the device's state lets step i be switched in and out. The step's IN and OUT
    // buttons are enabled only while it does and somebody is logged in: a switch is a command
    // to the device, and commands need the user login.
    void setStepSwitchable(int i, bool switchable);
    [[nodiscard]] bool stepSwitchable(int i) const;
    // Enables the IN and OUT buttons again by the login in force (after a login or logout).
    void applyStepLogin();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    template <typename T, size_t N>
    static T* at(const std::array<T*, N>& array, int i) {
        return i >= 0 && static_cast<size_t>(i) < N ? array[static_cast<size_t>(i)] : nullptr;
    }

    void buildMenus();
    QMenu* addMenu(QWidget* parent, const QString& name, int textId, const QString& caption);
    QAction* addItem(QMenu* menu, const QString& name, int textId, const QString& caption);
    void addSeparator(QMenu* menu, const QString& name);
    void buildToolbar();
    void buildStatusBar();
    void buildImageLists();
    void buildGauges();
    void buildPowerFactor();
    void buildDial();
    void buildInfo();
    void buildStepStrip();
    void createStepPanel(int i);
    void load();

    // The lowest edge the step strip reaches (with its scroll bar), plus a margin.
    static constexpr double kStepStripBottom = 5880 + 3840 + 120;
    bool shown_ = false;

    FormSurface* surface_ = nullptr;

    QHash<QString, QMenu*> menus_;
    QHash<QString, QAction*> menuItems_;
    QStringList menuItemOrder_;
    std::array<QAction*, kCommandItems> mnuComandiList_{};

    QToolBar* toolbar_ = nullptr;
    std::vector<QAction*> buttons_;
    QComboBox* instList_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    Label* lblPickWaits_ = nullptr;
    std::vector<Label*> panels_;
    QTimer* timer1_ = nullptr;
    ImageList* imageList2_ = nullptr;
    ImageList* imageListNew_ = nullptr;

    Panel3D* ssPanel2_ = nullptr;
    Panel3D* ssPanel3_ = nullptr;
    Panel3D* ssPanel4_ = nullptr;
    Panel3D* ssPanel5_ = nullptr;
    Panel3D* ssPanel6_ = nullptr;
    Panel3D* ssPanel7_ = nullptr;
    Panel3D* panInfo_ = nullptr;
    Panel3D* stepPanel_ = nullptr;

    Label* label2_ = nullptr;
    Label* label6_ = nullptr;
    Label* label11_ = nullptr;
    Label* label1_ = nullptr;
    Label* label8_ = nullptr;
    Panel3D* barVolt_ = nullptr;
    std::array<Label*, 3> labVolt_{};
    Label* labMaxVolt_ = nullptr;
    Picture* picMaxVolt_ = nullptr;
    std::array<Label*, 6> labVsca_{};
    Panel3D* barCurr_ = nullptr;
    std::array<Label*, 3> labCurr_{};
    Label* labMaxCurr_ = nullptr;
    Picture* picMaxCurr_ = nullptr;
    Panel3D* barOvrl_ = nullptr;
    std::array<Label*, 3> labOvrl_{};
    Label* labMaxOvrl_ = nullptr;
    Picture* picMaxOvrl_ = nullptr;
    Panel3D* barKvarPlu_ = nullptr;
    Panel3D* barKvarMin_ = nullptr;
    Label* labKvar_ = nullptr;
    Panel3D* barTempPlu_ = nullptr;
    Label* labTemp_ = nullptr;
    Label* labMaxTemp_ = nullptr;
    Picture* picMaxTemp_ = nullptr;
    std::array<Label*, 6> labtempscale_{};

    Panel3D* sspCosf_ = nullptr;
    Panel3D* sspSet_ = nullptr;
    Panel3D* sspWeek_ = nullptr;
    std::array<SSDisp*, 9> ssdCosf_{};
    Label* labDpfInd_ = nullptr;
    Label* labDpfCap_ = nullptr;
    Label* labSetInd_ = nullptr;
    Label* labSetCap_ = nullptr;
    Label* labWeekInd_ = nullptr;
    Label* labWeekCap_ = nullptr;
    Label* labCosf_ = nullptr;
    Label* labIndCap_ = nullptr;
    Label* labSetDpf_ = nullptr;
    Label* labSetIndCap_ = nullptr;
    Label* labWeek_ = nullptr;
    QScrollBar* barSetPoint_ = nullptr;
    UpDown* udSetPoint_ = nullptr;
    Shape* shape2_ = nullptr;
    Shape* shape3_ = nullptr;
    Label* label10_ = nullptr;
    Label* label7_ = nullptr;
    Label* label9_ = nullptr;
    Label* labPhaseAngle_ = nullptr;

    Panel3D* panAngle_ = nullptr;
    Shape* shape1_ = nullptr;
    std::array<Shape*, kScaleDots + 1> shpCosScale_{};
    std::array<Shape*, 3> shpActDpf_{};
    Shape* shpSet_ = nullptr;
    LineShape* linVector_ = nullptr;
    std::array<LineShape*, 3> linRadius_{};
    std::array<Label*, 3> labSfas_{};
    Label* labOnStep_ = nullptr;
    Label* labSloErr_ = nullptr;
    Label* labstepneed_ = nullptr;
    Label* labStepSlct_ = nullptr;
    Label* labRifIntg_ = nullptr;
    Label* labRifNval_ = nullptr;
    Label* labmeankvar_ = nullptr;

    Label* lblDeviceName_ = nullptr;
    Label* lblDeviceName2_ = nullptr;
    Label* lblDeviceUserName_ = nullptr;
    Label* lblDeviceUserName2_ = nullptr;
    std::array<LineShape*, 1> deviceLine_{};
    Picture* deviceImage_ = nullptr;
    Label* lblStatusLine_ = nullptr;
    std::array<Label*, 4> lblDeviceInfoOL_{};
    std::array<Label*, 12> lblLabel1_{};
    std::array<Label*, 4> lblExp_{};
    std::array<Picture*, 4> image1_{};
    Panel3D* pnlError_ = nullptr;
    Panel3D* lblError_ = nullptr;
    Picture* imageErr_ = nullptr;
    Label* labTitle_ = nullptr;

    Panel3D* ssPanel1_ = nullptr;
    Panel3D* ssPanel8_ = nullptr;
    Label* labStepKvarFix_ = nullptr;
    std::array<Panel3D*, 2> panStepPercFix_{};
    std::array<Label*, 2> labStepCountFix_{};
    std::array<Label*, 2> labStepTimeFix_{};
    QFrame* frame6_ = nullptr;
    QFrame* frame7_ = nullptr;
    QScrollBar* scrCond_ = nullptr;
    std::array<Panel3D*, kStepCount> panStep_{};
    std::array<Label*, kStepCount> labStep_{};
    std::array<Picture*, kStepCount> picStep_{};
    std::array<Label*, kStepCount> labStepKvar_{};
    std::array<Panel3D*, kStepCount> panStepPerc_{};
    std::array<Label*, kStepCount> labStepCount_{};
    std::array<Label*, kStepCount> labStepTime_{};
    std::array<QPushButton*, kStepCount> cmdStepIn_{};
    std::array<QPushButton*, kStepCount> cmdStepOut_{};
    std::array<bool, kStepCount> stepSwitchable_{};
};

// The main window of the program, built at its first use.
[[nodiscard]] frmMain& MainWindow();
// Whether the main window has been built.
[[nodiscard]] bool MainWindowLoaded();
// Destroys the main window (at the end of the program and in tests).
void UnloadMainWindow();

// Shows the main window and reveals its panels one after another.
void MostraPannelli(frmMain& window);
void MostraPannelli();

// Name of element i of a control array: "name(i)".
[[nodiscard]] QString arrayName(const QString& name, int i);

}  // namespace pelm
