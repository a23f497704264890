#pragma once
// Every child window of the program is opened through this seam, as every
// message goes through prompts(): the program shows the window modally,
// tests play the user's part in it, found by the window's object name.
//
//   TFmodifDates d(this);
//   if (ui::ouvre(d) != QDialog::Accepted)
//       return;
//
// A window without an object name is known by its class name ("TFmodifDates").

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QDialog;

namespace ui {

class Fenetres {
public:
    virtual ~Fenetres() = default;
    /// Shows the window modally; its result (QDialog::Accepted, Rejected or
    /// a code of the window's own).
    virtual int exec(QDialog &fenetre) = 0;
};

/// The real windows.
class QtFenetres : public Fenetres {
public:
    int exec(QDialog &fenetre) override;
};

/// Test double: records each window opened, by name; the script registered
/// under that name plays the user (fills fields, clicks buttons, or even
/// runs the real exec) and gives the result. A window without a script is
/// closed at once as cancelled.
class ScriptedFenetres : public Fenetres {
public:
    using Script = std::function<int(QDialog &fenetre)>;
    std::map<QString, Script> scripts;
    QStringList ouvertes;   // names of the windows opened, in order

    void script(const QString &nom, Script s) { scripts[nom] = std::move(s); }
    int exec(QDialog &fenetre) override;
    int count(const QString &nom) const { return int(ouvertes.count(nom)); }
};

/// The name a window is scripted by: its object name, else its class name.
QString nomFenetre(const QDialog &fenetre);

/// The windows the program uses; tests install a ScriptedFenetres.
Fenetres &fenetres();
void setFenetres(Fenetres *f);   // nullptr restores the real windows

/// Opens a child window modally through the seam.
inline int ouvre(QDialog &fenetre) { return fenetres().exec(fenetre); }

} // namespace ui
