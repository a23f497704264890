#pragma once
// "Pilulier mensuel": the pharmacist ticks patients, picks the start date,
// the dose times and the label order, and prints the 28-day cards. The
// print run is ImpressionMensuelle (plain code driven by the tests); the
// window TFprintMensuel gathers the choices.
//
//   ImpressionMensuelle w(*Datamodule1, DataModuleDib);
//   w.liste.RequeteDeBase = contexte.RequeteDeBase;
//   w.liste.Charger();
//   w.liste.toutCocher(true);
//   w.JvDate = debut;
//   w.Imprime();      // check, print dialog, then each ticked patient

#include "platform/ui/champdate.h"
#include "print/monthly/mensuel.h"
#include "print/common/etapeimpression.h"
#include "print/common/listecoches.h"

#include "platform/rtl/datetime.h"

#include <QDialog>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QPushButton;
class QRadioButton;
class TDatamodule1;
class TDataModuleDib;

/// Captions of the eight dose-time boxes.
extern const std::array<QString, 8> CaptionsHorairesMensuels;

class ImpressionMensuelle {
public:
    ImpressionMensuelle(TDatamodule1 &dm, TDataModuleDib *dib);

    /// The check list ("Trier par …").
    ListeCochePatients liste;

    // Choices of the window.
    rtl::TDateTime JvDate = 0;
    std::array<bool, 8> Horaires{true, true, true, true, true, true, true, true};
    int Ordre = 1;   // label order: 0 upwards then right, 1 right then upwards

    /// Sets up the print step of each run (tests replace the printer delay).
    std::function<void(EtapeImpression &)> prepareEtape;

    /// The print run: end-of-prescription check up to the 28th day, the print
    /// dialog (cancel: nothing), then each ticked patient in list order; a
    /// refused job stops the run.
    void Imprime();
    /// One patient, positioned on the shared patient cursor: every sheet it
    /// needs, each followed by its supplements. False when a job was refused.
    bool ImprimePatient(const PatientCoche &patient, EtapeImpression &etape);

    // Of the last run.
    CarteMensuelle carte;                 // the last patient's card
    int FeuillesImprimees = 0;            // sheets recorded in the history
    int Supplements = 0;                  // supplement sheets sent
    QStringList FichiersPdf;
    QStringList Refusees;                 // residents whose sheet was left out (a text that does not fit)

private:
    TDatamodule1 &m_dm;
    MoteurMensuel m_moteur;
    bool m_avertiArchives = false;
};

class TFprintMensuel : public QDialog {
    Q_OBJECT
public:
    TFprintMensuel(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent = nullptr);
    ~TFprintMensuel() override;

    ImpressionMensuelle travail;

    CadreListePatients *cadre = nullptr;
    ui::ChampDate *JvDate = nullptr;
    std::array<QCheckBox *, 8> CBhoraires{};   // CBmatin .. CBautre4
    QPushButton *BtnDecocher = nullptr;         // "Tout décocher"
    std::array<QRadioButton *, 2> RGordre{};    // "Ordre des étiquettes"
    QPushButton *SBpref = nullptr, *SBReglages = nullptr, *BFermer = nullptr, *BImprimer = nullptr;

    /// "&Imprimer": the choices read, then the print run.
    void BImprimerClick();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void litChoix();

    TDatamodule1 &m_dm;
    bool m_charge = false;
};

/// The main window's "Pilulier &mensuel": the window on the main list's
/// patients (its query lines without the order, and their values), modal.
void OuvrePilulierMensuel(TDatamodule1 &dm, TDataModuleDib *dib, const QStringList &requete,
                          const QVariantMap &valeurs, QWidget *parent);
