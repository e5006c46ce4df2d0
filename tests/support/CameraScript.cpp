/*
 * Builds, from CameraScript's fields, the replies and the expected command lines of the camera
 * start-up sequence. steps gives the scripted server one reply per exchange, and commands lists
 * the lines the client should send in the same order. Both loop over frequencyListAttempts and
 * frequencyCount, and both add the FLIM step only when flimChip holds, so the two lists stay
 * one-to-one. Numbers are encoded little-endian.
 */
#include "support/CameraScript.h"

#include "link/Commands.h"

// Low byte first: -20 becomes 0xEC, 0xFF.
QByteArray CameraScript::int16(qint16 value)
{
    QByteArray bytes(2, '\0');
    bytes[0] = static_cast<char>(value & 0xFF);
    bytes[1] = static_cast<char>((value >> 8) & 0xFF);
    return bytes;
}

QByteArray CameraScript::int32List(const QVector<qint32>& values)
{
    QByteArray bytes;
    for (const qint32 value : values) {
        // The value is cast to unsigned so the shifts see its two's-complement bits, and each
        // value gives four bytes, low byte first.
        const quint32 bits = static_cast<quint32>(value);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(static_cast<char>((bits >> shift) & 0xFF));
    }
    return bytes;
}

int CameraScript::frequencyCount() const
{
    if (!listFrequencies)
        return 0;
    // A raw reply counts only whole four-byte values, so 10 bytes give 2; with listFrequencies
    // false the count is 0.
    return (frequencyReply.isEmpty() ? frequenciesKHz.size() * 4 : frequencyReply.size()) / 4;
}

int CameraScript::frequencyListAttempts() const
{
    // A list without a whole value is asked for three times before the standard frequencies
    // stand in.
    return frequencyCount() > 0 ? 1 : 3;
}

QList<ScriptedServer::Step> CameraScript::steps() const
{
    using Step = ScriptedServer::Step;
    QList<Step> script;
    script << Step::answer(int16(version)) << Step::answer(int16(icVersion));
    // Without a list, each attempt closes the connection without a reply.
    const Step frequencies =
        listFrequencies ? Step::answer(frequencyReply.isEmpty() ? int32List(frequenciesKHz) : frequencyReply)
                        : Step::closeWithoutReply();
    for (int attempt = 0; attempt < frequencyListAttempts(); ++attempt)
        script << frequencies;
    for (int i = 0; i < frequencyCount(); ++i)
        script << Step::answer(int16(i < calibrationTypes.size() ? calibrationTypes.at(i) : 0));
    // The zero answers selectChipTypeRegister, which comes before readChipType in commands.
    script << Step::answer(int16(0)) << Step::answer(int16(chipType)) << Step::answer(int16(partVersion));
    if (flimChip())
        script << Step::answer(int16(flimStep));
    script << Step::answer(int16(offset));
    return script;
}

QStringList CameraScript::commands() const
{
    QStringList lines;
    lines << Commands::version() << Commands::getIcVersion();
    for (int attempt = 0; attempt < frequencyListAttempts(); ++attempt)
        lines << Commands::getModulationFrequencies();
    for (int i = 0; i < frequencyCount(); ++i)
        lines << Commands::getCalibrationTypeForFreqIdx(i);
    lines << Commands::selectChipTypeRegister() << Commands::readChipType() << Commands::getPartVersion();
    if (flimChip())
        lines << Commands::flimGetStep();
    lines << Commands::getOffset();
    return lines;
}
