/*
 * Formats one quantity's newest value and the statistics of its history into five labels.
 * Centimetre columns divide millimetre input by ten before display. show() appends first and then
 * summarises, so the shown figures always include the value just shown.
 */
#include "measurement/StatisticsColumn.h"

#include <QLabel>

namespace {
QString suffix(StatisticsColumn::Unit unit)
{
    switch (unit) {
    case StatisticsColumn::Unit::Centimetres:
        return QStringLiteral(" cm");
    case StatisticsColumn::Unit::Millimetres:
        return QStringLiteral(" mm");
    default:
        return QStringLiteral(" LSB");
    }
}

double scaled(StatisticsColumn::Unit unit, double value)
{
    // Only centimetres are scaled: 25 mm becomes 2.5. Millimetres and LSB pass through unchanged.
    return unit == StatisticsColumn::Unit::Centimetres ? value / 10.0 : value;
}
} // namespace

QString StatisticsColumn::general(double value) const
{
    // Uses up to six significant digits, so a value of 1234.5 mm shows as "123.45 cm" and trailing
    // zeros are dropped.
    return QString::number(scaled(unit, value), 'g', 6) + suffix(unit);
}

QString StatisticsColumn::fixed(double value) const
{
    // Uses one decimal place: a mean of 12.345 shows as "12.3".
    return QString::number(scaled(unit, value), 'f', 1) + suffix(unit);
}

void StatisticsColumn::show(int value)
{
    history.append(value);
    const StatisticsBuffer::Summary figures = history.summary();
    // A centimetre value can be fractional (25 mm gives "2.5 cm"), so it goes through general().
    // In the other units the integer is printed as it is.
    labels.current->setText(unit == Unit::Centimetres ? general(value)
                                                      : QString::number(value) + suffix(unit));
    labels.average->setText(fixed(figures.mean));
    labels.deviation->setText(fixed(figures.standardDeviation));
    labels.minimum->setText(general(figures.minimum));
    labels.maximum->setText(general(figures.maximum));
}

void StatisticsColumn::showNotAvailable()
{
    const QString text = InfoWindowStyle::notAvailable();
    for (QLabel* label : {labels.current, labels.average, labels.deviation, labels.minimum, labels.maximum})
        label->setText(text);
}
