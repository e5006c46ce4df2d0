/*
 * Shows the FLIM pixel window: a header with the pixel position and the two gate values, each as a
 * number with an LSB suffix when it lies in 0..2047, else the shared not-available text.
 */
#include "measurement/InfoFLIM.h"

#include "app/Trace.h"
#include "measurement/InfoWindowStyle.h"

#include "ui_InfoFLIM.h"

namespace {
QString gateText(int value)
{
    // Unsigned, so that negative values fail too.
    return unsigned(value) <= 2047u ? QString::number(value) + QStringLiteral(" LSB")
                                    : InfoWindowStyle::notAvailable();
}
} // namespace

InfoFLIM::InfoFLIM(QWidget* parent) : QWidget(parent), ui(new Ui::InfoFLIM)
{
    InfoWindowStyle::setUpWindow(this, true);
    ui->setupUi(this);
}

InfoFLIM::~InfoFLIM()
{
    ZTRACE() << "-----infoFLIM destroying";
    delete ui;
    ZTRACE() << "-----infoFLIM destroyed";
}

void InfoFLIM::setPixel(int x, int y)
{
    // Only the header changes; the gate labels keep their text until set again.
    ui->lHeader->setText(InfoWindowStyle::headerText(x, y));
}

void InfoFLIM::setMga(int value)
{
    ui->lMga->setText(gateText(value));
}

void InfoFLIM::setMgb(int value)
{
    ui->lMgb->setText(gateText(value));
}
