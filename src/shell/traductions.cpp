/*
 * Makes French the application's default locale and installs Qt's own French translations, loaded
 * from Qt's translations folder, so the texts Qt draws appear in French.
 */
#include "shell/traductions.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstalleTraductionsQt(QCoreApplication &application)
{
    const QLocale francais(QLocale::French, QLocale::France);
    // The default locale is set even if the translations cannot be loaded below.
    QLocale::setDefault(francais);
    // Owned by the application: it stays loaded for the whole run.
    auto *traducteur = new QTranslator(&application);
    // QTranslator::load tries names built from the prefix, the separator and the locale, such as
    // qtbase_fr_FR, then falls back to less specific ones such as qtbase_fr.
    if (!traducteur->load(francais, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The translator that failed to load is deleted at once, so no useless child stays
        // attached to the application.
        delete traducteur;
        return false;
    }
    return QCoreApplication::installTranslator(traducteur);
}
