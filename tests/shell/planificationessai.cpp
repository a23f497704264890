/*
 * Writes planning fixtures straight into a dossier's tables through one db::Connection: patients
 * into T_PATIENT and print history into T_HISTOIMPRESSION, with each flag stored as -1 for true
 * and 0 for false. EcritPatient and EcritHistorique each write one row. EcritPatientsPlanification
 * and EcritPatientsEnNombre build their sets from them inside one transaction, which is committed
 * at the end.
 */
#include "planificationessai.h"

#include "platform/db/connection.h"

qint64 EcritPatient(db::Connection &c, const QString &nom, const QString &prenom, bool actif)
{
    c.exec(QStringLiteral("insert into T_PATIENT (Nom, Prenom, Actif) values (?, ?, ?)"), {nom, prenom, actif ? -1 : 0});
    // The number is read right after the insert, on the same connection, so it is the patient just
    // added.
    return c.lastInsertId();
}

void EcritHistorique(db::Connection &c, qint64 noPatient, rtl::TDateTime debut, int nbJour, bool mensuel,
                     bool exporte)
{
    // Both the sheet date and the print date are set to debut; the patient name is left empty and
    // the pseudo is 'TEST'.
    c.exec(QStringLiteral("insert into T_HISTOIMPRESSION (NOMPATIENT, NOPATIENT, DATESEMAINIER, DATEIMPRESSION, "
                          "MENSUEL, EXPORT, PSEUDO, NBJOUR) values ('', ?, ?, ?, ?, ?, 'TEST', ?)"),
           {noPatient, debut, debut, mensuel ? -1 : 0, exporte ? -1 : 0, nbJour});
}

PatientsPlanification EcritPatientsPlanification(db::Connection &c, rtl::TDateTime t, int delai)
{
    db::Transaction tr(c);
    // The update has no where clause, so every T_MISC row gets the delay and has NEPASTESTEROUBLI
    // cleared.
    c.exec(QStringLiteral("update T_MISC set DELAIALERTEOUBLI = ?, NEPASTESTEROUBLI = 0"), {delai});
    PatientsPlanification p;
    p.dupont = EcritPatient(c, QStringLiteral("DUPONT"), QStringLiteral("Jean"));
    EcritHistorique(c, p.dupont, t - 10, 7);
    EcritHistorique(c, p.dupont, t - 3, 7);
    p.bernard = EcritPatient(c, QStringLiteral("BERNARD"), QStringLiteral("Anne"));
    p.martin = EcritPatient(c, QStringLiteral("MARTIN"), QStringLiteral("Paul"));
    EcritHistorique(c, p.martin, t - 10, 14);
    p.garnier = EcritPatient(c, QStringLiteral("GARNIER"), QStringLiteral("Luc"));
    EcritHistorique(c, p.garnier, t - 30, 7);
    EcritHistorique(c, p.garnier, t - 1, 3);
    p.robert = EcritPatient(c, QStringLiteral("ROBERT"), QStringLiteral("Marc"));
    EcritHistorique(c, p.robert, t - 2, 7);
    // ROBERT's export row has the same date as his weekly sheet and is written after it.
    EcritHistorique(c, p.robert, t - 2, 7, false, true);
    p.petit = EcritPatient(c, QStringLiteral("PETIT"), QStringLiteral("Lise"));
    // A monthly row with NBJOUR 0.
    EcritHistorique(c, p.petit, t - 20, 0, true);
    p.leroy = EcritPatient(c, QStringLiteral("LEROY"), QStringLiteral("Eva"));
    EcritHistorique(c, p.leroy, t - 20, 28);
    // DURAND is inactive and gets no history row.
    p.durand = EcritPatient(c, QStringLiteral("DURAND"), QStringLiteral("Léa"), false);
    tr.commit();
    return p;
}

qint64 EcritPatientsEnNombre(db::Connection &c, int nombre, int lignes, rtl::TDateTime t)
{
    db::Transaction tr(c);
    qint64 premier = 0;
    for (int i = 0; i < nombre; ++i) {
        const qint64 no = EcritPatient(c, QStringLiteral("PATIENT-%1 DE LA FONTAINE-SAINT-GERMAIN").arg(i, 4, 10, QLatin1Char('0')),
                                       QStringLiteral("Marie-Thérèse Bernadette"));
        if (i == 0)
            premier = no;
        // Weekly sheets, sequential cards, exports and old monthly rows, the
        // latest ending before today.
        for (int j = 0; j < lignes; ++j) {
            // Rows go back a week each from today, and i % 5 shifts each patient by up to 4 days;
            // with lignes = 4 and i = 0, j runs from t - 28 to t - 7, and the monthly row at j = 3
            // is moved 21 more days back, to t - 28.
            const rtl::TDateTime debut = t - 7 * (lignes - j) - (i % 5);
            switch (j % 4) {
            case 0: EcritHistorique(c, no, debut, 7); break;
            case 1: EcritHistorique(c, no, debut, 1 + (i + j) % 7); break;
            case 2: EcritHistorique(c, no, debut, 7, false, true); break;
            default: EcritHistorique(c, no, debut - 21, 0, true); break;
            }
        }
    }
    tr.commit();
    return premier;
}
