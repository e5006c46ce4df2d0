/*
 * Fills and shows a dialog of the camera chip's identification words, built from its Designer
 * form; WidgetCommands creates it and calls setInformation with the reply to its chip-info request
 * before showing it.
 */
#include "service/DialogSystemInfo.h"

#include "app/StartupManager.h"
#include "app/Trace.h"
#include "link/Replies.h"
#include "settings/ChipModel.h"
#include "settings/Settings.h"
#include "ui_DialogSystemInfo.h"

DialogSystemInfo::DialogSystemInfo(Settings* settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , ui(new Ui::DialogSystemInfo)
    , settings(settings)
{
    ui->setupUi(this);
}

DialogSystemInfo::~DialogSystemInfo()
{
    ZTRACE() << "-----DialogSystemInfo destroying";
    delete ui;
    ZTRACE() << "-----DialogSystemInfo destroyed";
}

QString DialogSystemInfo::chipName(int partType)
{
    const QString model = chipModelName(partType);
    return model.isEmpty() ? QStringLiteral("unknown") : model;
}

void DialogSystemInfo::setInformation(QVector<uint16_t> information)
{
    // Padding with zeros or cutting to chipInfoCount lets a short reply be indexed safely; the
    // eight labels below take indices 0 to 7 in the order of the Replies indices.
    information.resize(Replies::chipInfoCount);
    // Example: part type 2 and part version 7 give "zc320-007", the version padded to three
    // decimal digits.
    ui->lChipNumber->setText(
        chipName(information[Replies::PartType]) + QLatin1Char('-') +
        QStringLiteral("%1").arg(information[Replies::PartVersion], 3, 10, QLatin1Char('0')));
    QLabel* const values[] = {ui->lICTypeNumber,      ui->lICVersionNumber, ui->lCustomerIDNumber,
                              ui->lWaferIDNumber,     ui->lChipIDNumber,    ui->lPartTypeNumber,
                              ui->lPartVersionNumber, ui->lSeqVersionNumber};
    for (int i = 0; i < Replies::chipInfoCount; ++i)
        values[i]->setText(QString::number(information[i]));
    ui->lGUIVersionNumber->setText(QLatin1String(StartupManager::clientVersion));
    ui->lServerVersionNumber->setText(settings->serverVersionText());
}
