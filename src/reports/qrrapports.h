#pragma once
// The weekly report and the two adherence reports of one patient and one
// week, A4 landscape: the patient's header on the first page (a shorter one
// on the next pages), the seven days by four dose times of each line given
// in the week, the optional directives under each line, the pieces to count,
// and for the adherence reports the signature rows and the observations box.
// The week is computed once as the report starts (semainerapport.h); the
// bands only lay it out, so a print from the preview counts from zero again.
//
//   TQRrapHebdo etat(dm, DataModuleDib, noPatient);
//   etat.DateRapport = lundi;  etat.options = {directives, sansLot};
//   ImprimeEtat(etat, o);

#include "platform/db/dataset.h"
#include "platform/report/report.h"
#include "print/common/formulaire.h"
#include "reports/semainerapport.h"

#include <QImage>

#include <memory>

class TDatamodule1;
class TDataModuleDib;

class EtatRapportSemaine : public report::Report {
public:
    /// The first of the seven days.
    rtl::TDateTime DateRapport = 0;
    OptionsRapport options;

    TypeRapportSemaine type() const { return m_type; }
    /// The week as the last run laid it out.
    const SemaineRapport &semaine() const { return m_semaine; }
    /// Lines of the last run left out because their archive mark is not a date.
    int ArchivesIllisibles() const { return m_archivesIllisibles; }

    /// The patient's lines as a run of several weeks read them once for all
    /// its reports; unset, the report reads them as it starts.
    struct LignesPatient {
        std::vector<LigneRapportLue> lignes;
        int archivesIllisibles = 0;
    };
    std::shared_ptr<const LignesPatient> lignesLues;

    /// Row heights (design units): compact and full.
    double hauteurCompacte() const;
    double hauteurPleine() const;

protected:
    EtatRapportSemaine(TDatamodule1 &dm, TDataModuleDib *dib, int noPatient, TypeRapportSemaine type);

private:
    struct Colonnes;
    void prepare();
    void titre(const Colonnes &c);
    void entetePage(const Colonnes &c);
    /// The room, bed and service captions and values of a header, on one line.
    void chambreLitService(report::Band &b, const QString &suffixe, double gauche, double haut, double largeurService);
    void enteteColonnes(const Colonnes &c);
    void ligneMedicament(const Colonnes &c);
    void totaux(const Colonnes &c);
    void piedPage(const Colonnes &c);
    const LigneRapport &ligne() const;
    /// " " unless the dossier prints the room, bed and service.
    QString siChambre(const QString &texte) const;

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    int m_noPatient;
    TypeRapportSemaine m_type;
    db::Dataset m_patient;

    // Read as the report starts.
    formulaire::Entete m_entete;
    QString m_allergies, m_commentaires;
    PresenceSemaine m_presence;
    QImage m_image;
    SemaineRapport m_semaine;
    int m_archivesIllisibles = 0;

    QImage m_imageHP, m_imageIrreguliere, m_imagePiler, m_imageDirective;
};

/// "Rapport hebdomadaire".
class TQRrapHebdo : public EtatRapportSemaine {
public:
    TQRrapHebdo(TDatamodule1 &dm, TDataModuleDib *dib, int noPatient)
        : EtatRapportSemaine(dm, dib, noPatient, TypeRapportSemaine::Hebdo) {}
};

/// "Rapport d'observance".
class TQRrapObservance : public EtatRapportSemaine {
public:
    TQRrapObservance(TDatamodule1 &dm, TDataModuleDib *dib, int noPatient)
        : EtatRapportSemaine(dm, dib, noPatient, TypeRapportSemaine::Observance) {}
};

/// "Rapport observance avec aspect": each drug's aspect and photo under it.
class TQRrapObservancePhotos : public EtatRapportSemaine {
public:
    TQRrapObservancePhotos(TDatamodule1 &dm, TDataModuleDib *dib, int noPatient)
        : EtatRapportSemaine(dm, dib, noPatient, TypeRapportSemaine::ObservanceAspect) {}
};

/// The report of a kind (0 weekly, 1 adherence, 2 adherence with aspect).
std::unique_ptr<EtatRapportSemaine> CreeRapport(TypeRapportSemaine type, TDatamodule1 &dm, TDataModuleDib *dib,
                                                int noPatient);
