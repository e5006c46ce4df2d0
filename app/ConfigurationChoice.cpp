#include "app/ConfigurationChoice.h"

#include "settings/ChipModel.h"

#include <QDir>

namespace {
// The model whose built-in configurations a chip type loads: the first zc210 (chip type 1) has
// none of its own.
QString modelName(int chipType)
{
    return chipType == 1 ? QString() : chipModelName(chipType);
}
} // namespace

namespace ConfigurationChoice {

QString primary(int chipType, bool loadDefault)
{
    const QString model = modelName(chipType);
    if (model.isEmpty())
        return QString();
    if (loadDefault)
        return QStringLiteral(":/config/") + model + QStringLiteral("_settings_default.xml");
    return lastConfiguration(chipType);
}

QString secondDefault(int chipType)
{
    if (chipType != 2 && chipType != 4)
        return QString();
    return QStringLiteral(":/config/") + modelName(chipType) + QStringLiteral("_settings_default2.xml");
}

QString lastConfiguration(int chipType)
{
    const QString model = modelName(chipType);
    if (model.isEmpty())
        return QString();
    return QDir::tempPath() + QStringLiteral("/") + model + QStringLiteral("_settings_last.xml");
}

} // namespace ConfigurationChoice
