#include "viewer/app/LVPreferences.h"

#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/platform/PZQStringConvert.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/stat.h>
#include <QStandardPaths>

namespace
{
LVPreferenceValues g_preferences;

PZString Key(const char* suffix)
{
    return versionString(false) + suffix;
}

QString QKey(const PZString& key)
{
    return PZQStringConvert::toQString(key);
}

// A flag as the store keeps it: its unsigned byte.
int StoredByte(int8_t value)
{
    return int(uint8_t(value));
}

int8_t ReadByte(QSettings& settings, const PZString& key, int8_t current)
{
    return int8_t(settings.value(QKey(key), StoredByte(current)).toInt());
}

bool ReadFlag(QSettings& settings, const PZString& key, bool current)
{
    return ReadByte(settings, key, current ? 1 : 0) != 0;
}

int32_t ReadInt(QSettings& settings, const PZString& key, int32_t current)
{
    return settings.value(QKey(key), current).toInt();
}
} // namespace

LVPreferenceValues& LVPreferences()
{
    return g_preferences;
}

PZString lastOpenDirKey() { return Key("/lastOpenDir"); }
PZString maxAnimFPSKey() { return Key("/maxAnimFPS"); }
PZString prefNavProfileKey() { return Key("/prefNavProfile"); }
PZString useSoftwareOpenGLKey() { return Key("/useSoftwareOpenGL"); }
PZString useFlipbookAnimKey() { return Key("/useFlipbookAnim"); }
PZString fastSingleFrameKey() { return Key("/fastSingleFrame"); }
PZString keepDataKey() { return Key("/keepData"); }
PZString partSettingsAsContextMenuKey() { return Key("/partSettingsAsContextMenu"); }
PZString toolbarIconSizeKey() { return Key("/toolbarIconSize"); }
PZString windowConfigSettingsKey() { return Key("/WindowConfig/"); }
PZString recentFilesSettingsKey() { return Key("/RecentFiles/"); }

bool refuseIrregularSettingsFile()
{
    // Where the toolkit keeps the user's settings of this organisation and application.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
                         QCoreApplication::organizationName() + QLatin1Char('/') +
                         QCoreApplication::applicationName() + QStringLiteral(".conf");
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return true;
    static QTemporaryDir privateFolder;
    std::fprintf(stderr, "The settings file %s is not a regular file: settings are neither read from it nor saved.\n",
                 QFile::encodeName(path).constData());
    std::fflush(stderr);
    if (privateFolder.isValid())
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, privateFolder.path());
    return false;
}

void setDefaultPreferences()
{
    g_preferences = LVPreferenceValues();
    g_preferences.lastOpenDir =
        PZQStringConvert::toPZString(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

void readPreferences()
{
    QSettings settings;
    LVPreferenceValues& p = g_preferences;
    p.lastOpenDir = PZQStringConvert::toPZString(
        settings.value(QKey(lastOpenDirKey()), PZQStringConvert::toQString(p.lastOpenDir)).toString());
    p.maxAnimFPS = ReadInt(settings, maxAnimFPSKey(), p.maxAnimFPS);
    p.prefNavProfile = ReadInt(settings, prefNavProfileKey(), p.prefNavProfile);
    p.useSoftwareOpenGL = ReadFlag(settings, useSoftwareOpenGLKey(), p.useSoftwareOpenGL);
    p.useFlipbookAnim = ReadFlag(settings, useFlipbookAnimKey(), p.useFlipbookAnim);
    p.fastSingleFrame = ReadByte(settings, fastSingleFrameKey(), p.fastSingleFrame);
    p.keepData = ReadFlag(settings, keepDataKey(), p.keepData);
    p.partSettingsAsContextMenu = ReadFlag(settings, partSettingsAsContextMenuKey(), p.partSettingsAsContextMenu);
    p.toolbarIconSize = ReadInt(settings, toolbarIconSizeKey(), p.toolbarIconSize);
}

void writePreferences()
{
    QSettings settings;
    const LVPreferenceValues& p = g_preferences;
    settings.setValue(QKey(lastOpenDirKey()), PZQStringConvert::toQString(p.lastOpenDir));
    settings.setValue(QKey(maxAnimFPSKey()), p.maxAnimFPS);
    settings.setValue(QKey(prefNavProfileKey()), p.prefNavProfile);
    settings.setValue(QKey(useSoftwareOpenGLKey()), StoredByte(p.useSoftwareOpenGL));
    settings.setValue(QKey(useFlipbookAnimKey()), StoredByte(p.useFlipbookAnim));
    settings.setValue(QKey(fastSingleFrameKey()), StoredByte(p.fastSingleFrame));
    settings.setValue(QKey(keepDataKey()), StoredByte(p.keepData));
    settings.setValue(QKey(partSettingsAsContextMenuKey()), StoredByte(p.partSettingsAsContextMenu));
    settings.setValue(QKey(toolbarIconSizeKey()), p.toolbarIconSize);
}
