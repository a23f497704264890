/*
 * Opens child windows modally through a replaceable global; the scripted fake logs each window's
 * name and runs the script registered under it.
 */
#include "platform/ui/fenetres.h"

#include <QDialog>

namespace ui {

namespace {
Fenetres *g_fenetres = nullptr;
}

int QtFenetres::exec(QDialog &fenetre) { return fenetre.exec(); }

QString nomFenetre(const QDialog &fenetre)
{
    const QString nom = fenetre.objectName();
    // Without an object name, the meta-object's class name is used, which is that of the nearest
    // class declaring Q_OBJECT.
    return nom.isEmpty() ? QString::fromLatin1(fenetre.metaObject()->className()) : nom;
}

int ScriptedFenetres::exec(QDialog &fenetre)
{
    const QString nom = nomFenetre(fenetre);
    ouvertes << nom;
    const auto it = scripts.find(nom);
    // A missing name or an empty script closes the window as cancelled.
    if (it == scripts.end() || !it->second)
        return QDialog::Rejected;
    return it->second(fenetre);
}

Fenetres &fenetres()
{
    static QtFenetres real;
    return g_fenetres ? *g_fenetres : real;
}

void setFenetres(Fenetres *f) { g_fenetres = f; }

} // namespace ui
