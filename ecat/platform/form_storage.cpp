/*
 * Keeps the main window's view toggles, window geometries and control texts in one INI file named
 * "2", in the given folder or the user's configuration folder. Every call opens the file afresh
 * through QSettings, so instances share nothing but the file and no call has to come before
 * another. Each save syncs at once, so a later load sees the value, even from another instance.
 */
#include "platform/form_storage.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace ecat::platform {

namespace {
// All six toggles live under this one section. Geometries and texts go into sections named by the
// caller.
const char *const kSection = "TfmMain";
}

FormStorage::FormStorage(const QString &folder)
{
    QString base = folder;
    if (base.isEmpty()) {
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/ecat");
    }
    // Creating the folder here lets the first save write the file. A failure to create it is not
    // reported.
    QDir().mkpath(base);
    m_path = QDir(base).filePath(QStringLiteral("2"));
}

ViewToggles FormStorage::load() const
{
    QSettings ini(m_path, QSettings::IniFormat);
    ini.beginGroup(QLatin1String(kSection));
    ViewToggles t;
    // Keys absent from the file read as false, so the first run starts with every toggle off.
    t.externalViewButton = ini.value(QStringLiteral("BtnVnVid.Down"), false).toBool();
    t.installationSiteButton = ini.value(QStringLiteral("BtnMeUst.Down"), false).toBool();
    t.descriptionButton = ini.value(QStringLiteral("BtnViewKO.Down"), false).toBool();
    t.externalViewMenu = ini.value(QStringLiteral("mnuVnVid.Checked"), false).toBool();
    t.installationSiteMenu = ini.value(QStringLiteral("mnuMeUst.Checked"), false).toBool();
    t.descriptionMenu = ini.value(QStringLiteral("mnuKO.Checked"), false).toBool();
    return t;
}

void FormStorage::save(const ViewToggles &t) const
{
    QSettings ini(m_path, QSettings::IniFormat);
    ini.beginGroup(QLatin1String(kSection));
    ini.setValue(QStringLiteral("BtnVnVid.Down"), t.externalViewButton);
    ini.setValue(QStringLiteral("BtnMeUst.Down"), t.installationSiteButton);
    ini.setValue(QStringLiteral("BtnViewKO.Down"), t.descriptionButton);
    ini.setValue(QStringLiteral("mnuVnVid.Checked"), t.externalViewMenu);
    ini.setValue(QStringLiteral("mnuMeUst.Checked"), t.installationSiteMenu);
    ini.setValue(QStringLiteral("mnuKO.Checked"), t.descriptionMenu);
    ini.endGroup();
    ini.sync();
}

std::optional<QRect> FormStorage::loadGeometry(const QString &window) const
{
    QSettings ini(m_path, QSettings::IniFormat);
    ini.beginGroup(window);
    bool ok[4] = {};
    // toInt reports false for a missing or non-numeric value, so each coordinate is checked on its
    // own.
    const QRect geometry(ini.value(QStringLiteral("Left")).toInt(&ok[0]), ini.value(QStringLiteral("Top")).toInt(&ok[1]),
                         ini.value(QStringLiteral("Width")).toInt(&ok[2]), ini.value(QStringLiteral("Height")).toInt(&ok[3]));
    // A stored Left=10 Top=10 Width=0 Height=300 counts as never kept, and the caller keeps its
    // own geometry.
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || geometry.width() <= 0 || geometry.height() <= 0)
        return std::nullopt;
    return geometry;
}

void FormStorage::saveGeometry(const QString &window, const QRect &geometry) const
{
    QSettings ini(m_path, QSettings::IniFormat);
    ini.beginGroup(window);
    ini.setValue(QStringLiteral("Left"), geometry.left());
    ini.setValue(QStringLiteral("Top"), geometry.top());
    ini.setValue(QStringLiteral("Width"), geometry.width());
    ini.setValue(QStringLiteral("Height"), geometry.height());
    ini.endGroup();
    ini.sync();
}

QString FormStorage::loadText(const QString &window, const QString &key) const
{
    QSettings ini(m_path, QSettings::IniFormat);
    ini.beginGroup(window);
    // A missing key gives an empty string, which the caller cannot tell apart from a kept empty
    // text.
    return ini.value(key).toString();
}

void FormStorage::saveText(const QString &window, const QString &key, const QString &text) const
{
    QSettings ini(m_path, QSettings::IniFormat);
    ini.beginGroup(window);
    ini.setValue(key, text);
    ini.endGroup();
    ini.sync();
}

} // namespace ecat::platform
