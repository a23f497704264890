#pragma once
// Patients and prescribed lines written straight into a test dossier, for the
// tests of the weekly engines.

#include "data/datamodule1.h"
#include "platform/rtl/datetime.h"

#include <QString>

#include <array>

namespace essai {

/// Monday 18/03/2024: the week of the tests runs from it to Sunday 24/03.
inline const rtl::TDateTime Lundi = rtl::encodeDate(2024, 3, 18);
/// Day k (1..7) of that week.
inline rtl::TDateTime Jour(int k) { return Lundi + (k - 1); }

struct Ligne {
    QString nom = QStringLiteral("MEDICAMENT");
    QString cip;
    int ordre = 1;
    rtl::TDateTime debut = rtl::encodeDate(2024, 1, 1);
    rtl::TDateTime fin = 0;
    QString numeroOrdo;
    std::array<double, 8> qte{1, 0, 0, 0, 0, 0, 0, 0};
    std::array<rtl::TDateTime, 4> heures{};
    bool aubesoin = false;
    bool horsPilulier = false;
    bool manuel = false;
    bool apiler = false;
    int codage = 1;          // every day
    int indexDebut = 0;
    QString remarque;
    rtl::TDateTime dateRenouvelle = 0;
};

/// A patient present every day; HOR1..HOR8 as given.
int Patient(TDatamodule1 &dm, const QString &nom, const QString &prenom = QStringLiteral("Jean"),
            const QString &chambre = QStringLiteral("12"), std::array<int, 8> hor = {});
int AjouteLigne(TDatamodule1 &dm, int noPatient, const Ligne &l);
/// Sets a T_MISC option (yes/no).
void Option(TDatamodule1 &dm, const QString &colonne, bool valeur);
/// Positions the shared patient cursor.
void Positionne(TDatamodule1 &dm, int noPatient);

} // namespace essai
