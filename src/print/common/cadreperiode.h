#pragma once
// What the print windows that work on weeks show around their patient list:
// the head (a title in large bold, the window's buttons at the right) and
// the period ("Date de début :", one to four weeks).

#include "platform/ui/champdate.h"

#include <QString>

#include <initializer_list>

class QComboBox;
class QDialog;
class QWidget;
class TDatamodule1;
class QHBoxLayout;
class QPushButton;

/// The head of a print window.
QHBoxLayout *EnteteFenetre(const QString &titre, std::initializer_list<QPushButton *> boutons);

/// "Date de début :" and its date box, then "Impression pour une semaine (7 jours)" ...
/// "Impression pour quatre semaines (28 jours)" (item index = weeks - 1).
struct ChoixPeriode {
    QHBoxLayout *ligne = nullptr;
    ui::ChampDate *JvDate = nullptr;
    QComboBox *ComboDureeSemaine = nullptr;
};
ChoixPeriode CreeChoixPeriode();

/// "Préférences" opens the preferences on their "other" page and reads them
/// again; "Marges" opens the printer margins and stores them.
void BrancheReglages(QDialog &fenetre, TDatamodule1 &dm, QPushButton *preferences, QPushButton *marges);

/// A print window takes the screen less 200 by 100, at 50, 50.
void PlaceFenetreImpression(QWidget &fenetre, int largeurMinimale);
