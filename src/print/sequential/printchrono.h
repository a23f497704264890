#pragma once
// "Pilulier chronologique": the pharmacist ticks patients, picks a period of
// 1 to 28 days and prints their sequential cards. The print run is
// ImpressionChrono (plain code driven by the tests); the window
// TFprintChrono gathers the choices.
//
//   ImpressionChrono w(*Datamodule1, DataModuleDib);
//   w.liste.source = [] { return the main list's query; };
//   w.liste.Charger();
//   w.liste.toutCocher(true);
//   w.JvDate1 = debut;  w.JvDate2 = debut + 6;
//   w.Imprime();      // period, check, print dialog, then each ticked patient

#include "platform/ui/champdate.h"
#include "print/sequential/chrono.h"
#include "print/common/etapeimpression.h"
#include "print/common/listecoches.h"

#include "platform/rtl/datetime.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QPushButton;
class TDatamodule1;
class TDataModuleDib;

/// Prefix of the sequential cards' PDF copies.
inline const QString PrefixePdfChrono = QStringLiteral("C");

class ImpressionChrono {
public:
    ImpressionChrono(TDatamodule1 &dm, TDataModuleDib *dib);

    /// The check list ("Trier par …"): a lone patient is not ticked by itself.
    ListeCochePatients liste;

    // The period chosen.
    rtl::TDateTime JvDate1 = 0;
    rtl::TDateTime JvDate2 = 0;
    /// 1 to 28 days, the first day not after the last.
    bool PeriodeValide() const;
    /// Days of the period, as the history keeps them.
    int NbJour() const;

    /// Sets up the print step of each run (tests replace the printer delay).
    std::function<void(EtapeImpression &)> prepareEtape;

    /// The print run: the period checked (a wrong one is refused before
    /// anything else), the end-of-prescription check up to the 28th day, the
    /// print dialog (cancel: nothing), then each ticked patient in list
    /// order; a refused job stops the run.
    void Imprime();

    // Of the last run.
    CarteChrono carte;                    // the last patient's card
    int CartesImprimees = 0;              // cards recorded in the history
    QStringList FichiersPdf;
    QStringList Refusees;                 // residents whose card was left out (a text that does not fit)

private:
    /// The output step of the patient on the shared cursor. False when the job was refused.
    bool ImprimeCarteChrono(const PatientCoche &patient, EtapeImpression &etape);

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    bool m_avertiHauteur = false;
};

class TFprintChrono : public QDialog {
    Q_OBJECT
public:
    TFprintChrono(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent = nullptr);
    ~TFprintChrono() override;

    ImpressionChrono travail;

    CadreListePatients *cadre = nullptr;
    ui::ChampDate *JvDate1 = nullptr;
    ui::ChampDate *JvDate2 = nullptr;
    QPushButton *SBpref = nullptr, *SBReglages = nullptr, *AdvMetroButton2 = nullptr, *BtnPrint = nullptr;

    /// "&Imprimer": the period read, then the print run.
    void BtnPrintClick();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    TDatamodule1 &m_dm;
    bool m_charge = false;
};

/// The main window's "Pilulier séquentiel/Chronologique": the window on the
/// main list's patients, its query read again at each load, modal.
void OuvrePilulierChrono(TDatamodule1 &dm, TDataModuleDib *dib, std::function<RequeteListe()> requete,
                         QWidget *parent);
