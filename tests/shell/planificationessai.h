#pragma once
// Patients and print history for the planning and the missed-production
// alert, written into a dossier through one connection.
//
//   db::Connection c;  c.open(dossier);
//   const PatientsPlanification p = EcritPatientsPlanification(c, aujourdhui);
//
// With the dossier's delay of 3 days (limit: today + 3), two active patients
// are due: BERNARD (never printed) and GARNIER (a 3-day card after an old
// weekly sheet). The others are covered: DUPONT (a weekly sheet until today +
// 3), MARTIN (a 14-day sequential card started 10 days ago, until today + 3),
// ROBERT (a weekly sheet and, recorded after it, a robot export of the same
// week, until today + 4), PETIT (an old monthly row without a number of days,
// until today + 7), LEROY (a 28-day card started 20 days ago, until today +
// 7). DURAND is inactive and was never printed.

#include "platform/rtl/datetime.h"

#include <QString>

namespace db { class Connection; }

struct PatientsPlanification {
    qint64 bernard = 0, garnier = 0, dupont = 0, martin = 0, robert = 0, petit = 0, leroy = 0, durand = 0;
};

/// Adds a patient; returns his number.
qint64 EcritPatient(db::Connection &c, const QString &nom, const QString &prenom, bool actif = true);
/// Adds a history row (NBJOUR as given: 0 for rows of earlier versions).
void EcritHistorique(db::Connection &c, qint64 noPatient, rtl::TDateTime debut, int nbJour, bool mensuel = false,
                     bool exporte = false);

/// The patients above, the delay set to `delai`.
PatientsPlanification EcritPatientsPlanification(db::Connection &c, rtl::TDateTime aujourdhui, int delai = 3);

/// `nombre` active patients with long names ("PATIENT-0001 DE LA ..."), in
/// one transaction, each with `lignes` history rows of every kind ending
/// before today (all of them due). Returns the first patient's number.
qint64 EcritPatientsEnNombre(db::Connection &c, int nombre, int lignes, rtl::TDateTime aujourdhui);
