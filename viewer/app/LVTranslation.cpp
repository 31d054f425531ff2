#include "viewer/app/LVTranslation.h"

#include "viewer/app/LVApplication.h"

#include <QDir>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace {

const QStringList& supportedCodes()
{
    static const QStringList codes{QStringLiteral("chs"), QStringLiteral("de"), QStringLiteral("fr"),
                                   QStringLiteral("ja"), QStringLiteral("en")};
    return codes;
}

bool install(LVApplication* application, QTranslator* translator, const QString& code)
{
    application->setLanguage(PZString(code.toUtf8().constData()));
    QCoreApplication::installTranslator(translator);
    return true;
}

bool loadResource(LVApplication* application, QTranslator* translator, const QString& code)
{
    return translator->load(QStringLiteral(":/qm/LV_%1").arg(code)) && install(application, translator, code);
}

}  // namespace

bool loadTranslator(LVApplication* application, QTranslator* translator, const PZString& language)
{
    if (!application || !translator)
        return false;
    const QString requested = QString::fromUtf8(~language);
    if (supportedCodes().contains(requested))
    {
        if (requested == QLatin1String("en"))
            return false;
        if (loadResource(application, translator, requested))
            return true;
    }

    // The program's own folder.
    const QDir folder(QCoreApplication::applicationDirPath());
    const QStringList files = folder.entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
    if (!files.isEmpty() && translator->load(folder.filePath(files.first())))
    {
        const QString& name = files.first();
        const qsizetype underscore = name.indexOf(QLatin1Char('_'));
        const qsizetype dot = underscore < 0 ? -1 : name.indexOf(QLatin1Char('.'), underscore + 1);
        const QString code = underscore < 0 || dot < 0 ? QString() : name.mid(underscore + 1, dot - underscore - 1);
        return install(application, translator, code);
    }

    const QString locale = QLocale::system().name().section(QLatin1Char('_'), 0, 0);
    if (supportedCodes().contains(locale) && loadResource(application, translator, locale))
        return true;
    return false;
}
