#include "ui/main/StatusLine.h"

#include <QColor>
#include <QComboBox>
#include <QPixmap>

#include <optional>

#include "base/Files.h"
#include "base/ModelName.h"
#include "base/PictureFile.h"
#include "base/SafePath.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "ui/main/CurrentControllerName.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Picture.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

struct LineLook {
    const char* caption;
    QColor background;
};

std::optional<LineLook> lineLook(uint8_t state) {
    switch (state) {
        case LineState::Offline:
            return LineLook{"OFF-LINE", QColor(255, 0, 0)};
        case LineState::Online:
            return LineLook{"ON-LINE", QColor(0, 192, 0)};
        case LineState::Loading:
            return LineLook{"LOADING", QColor(255, 115, 0)};
        default:
            return std::nullopt;
    }
}

uint8_t currentModelSteps() {
    const int slot = CurrentInstrument.Slot;
    if (slot < 1 || slot >= static_cast<int>(InstrumentTable.size())) {
        return 0;
    }
    return InstrumentTable[static_cast<size_t>(slot)].ModelSteps;
}

// The model's picture; a null picture when the name is no plain file name or the file is
// missing or unreadable.
QPixmap modelPicture(const QString& modelName) {
    const std::optional<QString> path =
        fileInFolder(DataPath() + QStringLiteral("/Pic"), modelName + QStringLiteral(".bmp"));
    if (!path || !FileExists(*path)) {
        return {};
    }
    return ReadPicture(*path);
}

// The alarm word, the blank and the four-character code of an alarm text.
QString alarmHead(const QString& text) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return text.left(blank + 1 + 4);
}

}  // namespace

void MostraStatoLinea(uint8_t state) {
    const std::optional<LineLook> look = lineLook(state);
    if (!look) {
        return;
    }
    Label* label = MainWindow().lblStatusLine();
    label->setText(QString::fromLatin1(look->caption));
    label->setBackColor(look->background);
    label->setForeColor(Qt::white);
}

void MostraDispositivo(uint8_t deviceType) {
    frmMain& window = MainWindow();
    const QString model = DeviceModelName(deviceType, currentModelSteps(), QStringLiteral("#0"));
    window.lblDeviceName()->setText(model.toUpper());
    window.lblDeviceName2()->setText(model.toUpper());
    // The model panel of the status bar names the model too, and a saved parameter file
    // carries it as the instrument's ID.
    window.statusPanel(QStringLiteral("PELMModel"))->setText(model.toUpper());
    const QString installation = CurrentControllerName();
    window.lblDeviceUserName()->setText(installation);
    window.lblDeviceUserName2()->setText(installation);
    const QPixmap picture = modelPicture(model);
    window.DeviceImage()->setPicture(picture);
    window.DeviceImage()->setVisible(!picture.isNull());
}

void MostraErrore(const QString& text) {
    frmMain& window = MainWindow();
    window.pnlError()->setVisible(!text.isEmpty());
    window.ImageErr()->setVisible(!text.isEmpty());
    window.lblError()->setCaption(text);
    window.statusPanel(QStringLiteral("Alarm"))->setText(alarmHead(text));
}

void MostraErrore(int16_t /*alarmNumber*/, const QString& text) {
    MostraErrore(text);
}

}  // namespace pelm
