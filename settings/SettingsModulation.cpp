/*
 * Keeps the modulation frequency list as three parallel vectors (labels, hertz values and
 * camera-list positions), a separate calibration-type list and the selected index. Entries added
 * through addStandInFrequency() set m_standIn, so the next addFrequency() empties all four lists
 * before it appends. Index lookups never fail: an index outside a list gets a fixed fallback
 * instead.
 */
#include "settings/SettingsModulation.h"

#include "app/Trace.h"

SettingsModulation::SettingsModulation(QObject* parent) : QObject(parent)
{
}

SettingsModulation::~SettingsModulation()
{
    ZTRACE() << "***SettingsModulation destroyed";
}

void SettingsModulation::setFrequencyIndex(int index)
{
    // No range check: an index beyond the list is kept, and currentFrequencyHz() then yields
    // FallbackFrequencyHz.
    m_frequencyIndex = index;
    emit modulationFrequencyIndexChanged(index);
    emit modulationFrequencyChanged();
}

void SettingsModulation::addFrequency(const QString& label, int hz, int serverIndex)
{
    // Calibration types are cleared as well, so any added after the addStandInFrequency() entries
    // and before this call are dropped.
    if (m_standIn) {
        m_standIn = false;
        m_labels.clear();
        m_frequenciesHz.clear();
        m_serverIndices.clear();
        m_calibrationTypes.clear();
    }
    // Read before the label is appended, so -1 maps the entry to its own position: with two
    // entries already present, the new one gets 2.
    m_serverIndices.append(serverIndex < 0 ? m_labels.size() : serverIndex);
    m_labels.append(label);
    m_frequenciesHz.append(hz);
}

int SettingsModulation::serverIndex(int index) const
{
    // Returning the index itself keeps a selection beyond the list usable as a camera position.
    if (index < 0 || index >= m_serverIndices.size())
        return index;
    return m_serverIndices.at(index);
}

void SettingsModulation::addStandInFrequency(const QString& label, int hz)
{
    // Same rule as addFrequency() with serverIndex -1: each entry maps to its own position.
    m_serverIndices.append(m_labels.size());
    m_labels.append(label);
    m_frequenciesHz.append(hz);
    m_standIn = true;
}

void SettingsModulation::addCalibrationType(int type)
{
    m_calibrationTypes.append(type);
}

int SettingsModulation::frequencyHz(int index) const
{
    if (index < 0 || index >= m_frequenciesHz.size())
        return FallbackFrequencyHz;
    return m_frequenciesHz.at(index);
}

int SettingsModulation::calibrationTypeOf(int index) const
{
    ZTRACE().nospace() << "idxFrequency<=modulationFrequenciesCalibration.size(): "
                       << m_calibrationTypes.size();
    if (index < 0 || index >= m_calibrationTypes.size())
        return 0;
    const int type = m_calibrationTypes.at(index);
    ZTRACE().nospace() << "modulationFrequenciesCalibration.at(idxFrequency): " << type;
    return type;
}
