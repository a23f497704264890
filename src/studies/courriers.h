#pragma once
// The paper documents of the adherence study for the current study patient,
// one portrait A4 page each: the blank questionnaire for phases 1 to 3, the
// one for the end of phase 3, the consent form, the letter to the patient's
// doctor and the nurse letter. They print the pharmacy (T_MISC) and the
// study row only, read once as the page is laid out.
//
//   ImprimeCourrier(dm, parent, etude, etude::DocumentEtude::Consentement);   // print dialog first

#include "platform/report/report.h"
#include "studies/etude.h"

#include <QString>

#include <memory>

class QWidget;
class TDatamodule1;
namespace db { class Dataset; }

/// What the documents print.
struct DonneesCourrier {
    QString pharmacie;          // T_MISC.PHARMACIE
    QString idPharmacie;        // T_MISC.IDPHARMACIE
    QString adressePharmacie;   // T_MISC.ADRESSEPHARMACIE
    QString nomPatient;         // NOMPATIENT of the study row
    QString nomIdel;            // NOMIDEL of the study row
};

/// The pharmacy from the dossier, the patient and the nurse from the study
/// row under the cursor (its edit buffer when it is being edited).
DonneesCourrier LitDonneesCourrier(TDatamodule1 &dm, db::Dataset &etude);

/// The three organisers of the study, named by what they are.
QStringList OrganisateursEtude();

/// A document of the study.
class EtatCourrier : public report::Report {
public:
    const DonneesCourrier &donnees() const { return m_donnees; }

protected:
    explicit EtatCourrier(const DonneesCourrier &donnees, const QString &titre);
    DonneesCourrier m_donnees;
};

/// "Questionnaire Phase 1 -phase 3".
class TQRPhase3Debut : public EtatCourrier {
public:
    explicit TQRPhase3Debut(const DonneesCourrier &d);
};
/// "Questionnaire fin de phase 3".
class TQRphase3Fin : public EtatCourrier {
public:
    explicit TQRphase3Fin(const DonneesCourrier &d);
};
/// "Consentement éclairé".
class TQRcourrier1 : public EtatCourrier {
public:
    explicit TQRcourrier1(const DonneesCourrier &d);
};
/// "Courrier médecin PDA".
class TQRcourrier2 : public EtatCourrier {
public:
    explicit TQRcourrier2(const DonneesCourrier &d);
};
/// "Courrier Infirmière".
class TQRcourrier3 : public EtatCourrier {
public:
    explicit TQRcourrier3(const DonneesCourrier &d);
};

std::unique_ptr<EtatCourrier> CreeCourrier(etude::DocumentEtude document, const DonneesCourrier &d);

/// The print dialog, then the document previewed or printed as it says.
void ImprimeCourrier(TDatamodule1 &dm, QWidget *parent, db::Dataset &etude, etude::DocumentEtude document);
