/*
 * Builds the small widget under a legend bar: an optional unit label spanning both grid columns,
 * then, when asked, one row per status code with a 10 by 10 swatch and its name. showMapping()
 * recolours the swatches from the colorizer and mapping type the picture was painted with,
 * rewriting a style sheet only where a colour changed.
 */
#include "views/LegendKey.h"

#include "render/ImageColorizer.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>

namespace {
// Parallel to statusNames: row i shows the colour of statusCodes[i] beside statusNames[i], so both
// tables must keep one order.
constexpr int statusCodes[LegendKey::statusCount] = {
    ImageColorizer::kLowAmplitude, ImageColorizer::kSaturated, ImageColorizer::kAdcOverflow};
const char* const statusNames[LegendKey::statusCount] = {"low amplitude", "saturated", "ADC overflow"};

QFont keyFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    return font;
}
} // namespace

LegendKey::LegendKey(const QString& unit, bool statusColours, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("legendKey"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 2, 0, 0);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(1);
    int row = 0;
    if (!unit.isEmpty()) {
        auto* unitLabel = new QLabel(unit, this);
        unitLabel->setObjectName(QStringLiteral("lLegendUnit"));
        QFont font = keyFont();
        font.setPointSize(8);
        unitLabel->setFont(font);
        grid->addWidget(unitLabel, row++, 0, 1, 2);
    }
    // Without the key the swatch array stays all nullptr, which showMapping() takes as "nothing to
    // colour".
    if (!statusColours) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        return;
    }
    for (int i = 0; i < statusCount; ++i) {
        auto* swatch = new QLabel(this);
        swatch->setObjectName(QStringLiteral("lStatusColour%1").arg(i));
        swatch->setFixedSize(10, 10);
        auto* name = new QLabel(QLatin1String(statusNames[i]), this);
        name->setFont(keyFont());
        grid->addWidget(swatch, row, 0);
        grid->addWidget(name, row++, 1);
        swatches[size_t(i)] = swatch;
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LegendKey::showMapping(const ImageColorizer& colorizer, int type)
{
    for (int i = 0; i < statusCount; ++i) {
        QLabel* swatch = swatches[size_t(i)];
        // The swatches are either all created or none, so the first nullptr ends the loop.
        if (!swatch)
            return;
        const QColor colour = colorizer.color(statusCodes[i], type);
        // Setting a style sheet restyles the label, so a colour already shown is left alone.
        if (colour == colours[size_t(i)])
            continue;
        colours[size_t(i)] = colour;
        swatch->setStyleSheet(
            QStringLiteral("background-color: %1; border: 1px solid rgb(120, 120, 120);").arg(colour.name()));
    }
}
