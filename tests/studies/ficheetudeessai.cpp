/*
 * Test helpers that write study, follow-up and event rows straight into a dossier through its
 * connection with bound values, and reopen the study table on a chosen row.
 */
#include "ficheetudeessai.h"

#include <QStringList>
#include <QVariantList>

namespace essai {

int AjouteEtude(TDatamodule1 &dm, const QVariantMap &colonnes)
{
    QStringList cols, marques;
    QVariantList vals;
    // Keys, placeholders and values are appended in the same pass, so the nth column always gets
    // the nth value.
    for (auto it = colonnes.begin(); it != colonnes.end(); ++it) {
        cols << it.key();
        marques << QStringLiteral("?");
        vals << it.value();
    }
    // With no columns, "insert ... () values ()" would be invalid SQL, so every column takes its
    // default.
    if (cols.isEmpty())
        dm.ADOConnection1.exec(QStringLiteral("insert into T_ETUDEPATIENT default values"));
    else
        dm.ADOConnection1.exec(QStringLiteral("insert into T_ETUDEPATIENT (%1) values (%2)")
                                   .arg(cols.join(QLatin1Char(',')), marques.join(QLatin1Char(','))),
                               vals);
    // The key is read from the same connection right after the insert, so it is the key of this
    // row.
    return int(dm.ADOConnection1.lastInsertId());
}

void AjouteSuivi(TDatamodule1 &dm, int noPatient, int noPrescrip, rtl::TDateTime jour, std::array<int, 8> codes)
{
    // The values follow the column list: patient, line, day, then the codes of times 1 to 8.
    QVariantList vals{noPatient, noPrescrip, jour};
    for (int c : codes)
        vals << c;
    dm.ADOConnection1.exec(QStringLiteral("insert into T_SUIVI (NOPATIENT, NOPRESCRIP, DATESUIVI, P1, P2, P3, P4, P5, "
                                          "P6, P7, P8) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           vals);
}

void AjouteEvenement(TDatamodule1 &dm, int noPatient, rtl::TDateTime jour, int type, const QString &libelle,
                     const QString &notes)
{
    dm.ADOConnection1.exec(QStringLiteral("insert into T_EVENEMENT (NOPATIENT, DATEEVEN, TYPEEVEN, LIBELLETYPE, NOTES) "
                                          "values (?, ?, ?, ?, ?)"),
                           {noPatient, jour, type, libelle, notes});
}

void OuvreEtude(TDatamodule1 &dm, int cle)
{
    // Close then Open re-reads the table so rows inserted since it was last opened are present
    // before Locate moves to the key.
    dm.Adolocetudepatient.Close();
    dm.Adolocetudepatient.Open();
    dm.Adolocetudepatient.Locate(QStringLiteral("NOETUDEPATIENT"), cle);
}

} // namespace essai
